#pragma once
// Printing one curve sheet: the print book's page for the curve book's current
// sheet, laid out for A3 or A4, with the station title, the generator number in
// the page text and the logo while the print preview is open.
#include <QString>

namespace station {

class frm_main;

// Prints the print book's sheet that matches the curve book's current sheet
// through the print preview. Traps every error (message box).
void prnqx(frm_main& frm);

// The curve sheet of a print-curve menu entry ("iaddv" 1, "ijv" 4, "iaddi" 3,
// "iji" 6, "iaddf" 2, "ijf" 5, "ixbu" 7, "ixbi" 8); 0 for any other name.
int curveSheetOfEntry(const QString& entry);

// The main window's printCurve hook: a menu entry selects its curve sheet in
// the curve book, then prints; "prnqx" (tool button 6) prints the current sheet.
void printCurve(frm_main& frm, const QString& entry);

// The name a save dialog proposes: the generator number, then what is saved,
// with the characters a file name cannot hold turned into "_".
QString proposedFileName(const QString& number, const QString& what = {});

// Where save dialogs start: the user's Documents folder.
QString documentsFolder();

} // namespace station
