#pragma once
// The pointing hand of the control libraries: 32 x 32, one bit deep, its hot spot
// at the fingertip (5, 0). The about dialog's link and the animated label's
// custom pointer use it.
#include <QCursor>

namespace zephra {

QCursor pointingHand();

} // namespace zephra
