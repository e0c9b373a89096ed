#pragma once
// The lines a print adds to a table that lacks its own, kept off the table's texts.
namespace platform {

class Workbook;
class CellFormat;
struct CellRange;

// Lines for the edges of a range's cells that have none: an edge whose cell and whose
// neighbour across it both lack a line takes the line the format gives its position
// (outer edges 0 .. 3, inner ones -2 and -1, as applying the format would). Lines the
// sheet has stay as they are, and a position the format leaves out or gives style 0
// adds nothing.
void addMissingLines(Workbook& book, const CellRange& range, const CellFormat& lines);

// Lines on the bare edges of a range's cells of the selected sheet, as addMissingLines adds
// them, but none across a row where a text of the row runs on over its neighbour: the cells a
// text covers make one box, lined around.
void addLinesBesideTexts(Workbook& book, const CellRange& range, const CellFormat& lines);

} // namespace platform
