#pragma once

#include <QImage>

namespace station {

// The login window's background picture and the mask that cuts its outline; both
// 250 x 350 pixels. The mask's top-left colour marks what lies outside the window.
QImage loginBackground();
QImage loginMask();

} // namespace station
