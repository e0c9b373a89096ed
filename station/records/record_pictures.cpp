/*
 * Handles chart pictures on workbook sheets: removePictures deletes pictures one at a time by
 * selecting the first and clearing the selection, and placeChartPicture renders a chart as SVG
 * over a cell rectangle and keeps the new picture's id in the shared station state.
 */
#include "station/records/record_pictures.h"

#include "station/main/station_state.h"

#include "platform/charts/chart.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

namespace station {

void removePictures(platform::Workbook& book, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        int id = 0;
        try {
            id = book.firstPicture();
        } catch (const platform::RuntimeError&) {
            return;
        }
        // Id 0 means the sheet has no picture left, so the remaining passes are skipped.
        if (id == 0) return;
        try {
            book.selectPicture(id);
        } catch (const platform::RuntimeError&) {
        }
        try {
            book.clearSelection(1);
        } catch (const platform::RuntimeError&) {
        }
    }
}

void placeChartPicture(StationState& state, platform::Chart& chart, platform::Workbook& book, double x1, double y1,
                       double x2, double y2) {
    chart.setTitle(book.readText());
    chart.setDrawMode(2);
    const int id = book.placeSvgPicture(x1, y1, x2, y2, chart.renderSvg());
    state.pic_id = QString::number(id);
    chart.setDrawMode(0);
}

} // namespace station
