/*
 * Hands a fixed name and three numbers to the shared about box.
 */
#include "container/about_dialog.h"

#include "aboutbox/about_box.h"

namespace container {

void showAboutDialog() {
    zephra::showAboutBox({QStringLiteral("ZephraContainer"), 3, 0, 69});
}

} // namespace container
