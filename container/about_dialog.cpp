#include "container/about_dialog.h"

namespace container {

// The dialog's window is built on its own; until it is, About opens nothing.
void showAboutDialog() {}

} // namespace container
