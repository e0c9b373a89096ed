#pragma once
// The books the program ships in its folder, and the sheets built in code when
// a file is missing: the curve book, the print book, the data store and the
// static book with its nine load-step sheets.
#include <QString>

namespace platform {
class Workbook;
}

namespace station {

// Path of the shipped book for F1Book1 index 0 (curve book), 1 (print book) or
// 2 (data store); empty for any other index.
QString defaultBookPath(const QString& programDir, int index);
// "JT.VTS" for three phase, "JT1.VTS" for one phase, in the program folder.
QString staticTemplatePath(const QString& programDir, bool threePhase);

// Replaces the book with the blank sheets of its role: 8 curve sheets, 18 print
// sheets, one data-store sheet.
void buildDefaultBook(platform::Workbook& book, int index);
// Replaces the book with the nine load-step sheets and their labels.
void buildStaticBook(platform::Workbook& book, bool threePhase);
// Reads the blank static table of the phase (JT.VTS or JT1.VTS; built in code when the
// file is missing) and lays it out: view settings off, column 7 hidden, the active cell
// in column 7, columns 1-6 widened by 1.1.
void load_static_template(platform::Workbook& book, const QString& programDir, bool threePhase);

} // namespace station
