#pragma once
// Hooks the kind chooser ("design report" > "New") and the template list ("model of
// report") into the main window.
namespace station {

struct FrmMainHooks;

void installTemplateWindows(FrmMainHooks& hooks);

} // namespace station
