#pragma once
// The custom report window opened from the main window's "define" menu.
namespace station {

struct FrmMainHooks;

// Shows the window for the chosen "define" entry, modal over the main window; the
// window's own values live as long as the main window's hooks.
void installCustomReport(FrmMainHooks& hooks);

} // namespace station
