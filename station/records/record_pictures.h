#pragma once
// Chart pictures on workbook sheets, as New and the record view place them.
namespace platform {
class Chart;
class Workbook;
} // namespace platform

namespace station {

struct StationState;

// Removes up to `passes` pictures from the book's selected sheet, first object
// first. Never fails: a sheet without pictures is left as it is.
void removePictures(platform::Workbook& book, int passes);

// Renders the chart with the book's title text as its title (drawing switch 2
// while it is taken) and places it over the cell rectangle; the id goes to pic_id.
void placeChartPicture(StationState& state, platform::Chart& chart, platform::Workbook& book, double x1, double y1,
                       double x2, double y2);

} // namespace station
