#pragma once
// The about dialog of the control libraries, shown modally without an owner
// by the controls' About member.

namespace container {

void showAboutDialog();

} // namespace container
