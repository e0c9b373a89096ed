#pragma once
// The lines a print adds to a table that lacks its own, kept off the table's texts.
namespace platform {

class Workbook;
class CellFormat;
struct CellRange;

// Lines on the bare edges of a range's cells of the selected sheet, as addMissingLines adds
// them, but none across a row where a text of the row runs on over its neighbour: the cells a
// text covers make one box, lined around.
void addLinesBesideTexts(Workbook& book, const CellRange& range, const CellFormat& lines);

} // namespace platform
