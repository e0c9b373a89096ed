#pragma once
// The test console: the one click handler of the sixteen test buttons, the
// deviation texts of the transient curves and the Export of the results.
#include <QString>
#include <QtGlobal>

namespace station {

class frm_main;
struct FrmMainHooks;

// Click of xpcmdbutton1(index).
void xpcmdbutton1_Click(frm_main& frm, int index);

// Deviation text of curve sheet n (1, 2, 4, 5) into cell (13, 2) of the curve
// book and the print book: "δu%: " or "δf%: ", the deviation from the rated
// value in percent ("###0.0#") and two blanks. Error 11 for a rated value of 0.
void deviationText(frm_main& frm, int sheet);

// Countdown of "Wave record " for a parameter call result and record model.
int waveRecordSeconds(const QString& ptResult, quint8 recBase);

// Export: the nine static sheets and the strip chart into the print book, written
// as an Excel file chosen in the save dialog.
void exportResults(frm_main& frm);

// Plugs the console and the strip chart into the window's hooks: test buttons,
// cycle box, curve box, Stop and the container's Resize. The strip chart joins
// the window at the first of them (the container and Timer2 stay idle until then).
void installTestConsole(FrmMainHooks& hooks);
// The same on a standing window, with the strip chart joined at once.
void installTestConsole(frm_main& frm);

} // namespace station
