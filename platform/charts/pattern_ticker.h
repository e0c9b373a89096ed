#pragma once
// Axis ticks whose labels follow a tick-label pattern; Base decides where ticks go.
#include "platform/charts/axis_format.h"

#include <qcustomplot.h>

#include <cmath>

namespace platform {

template <class Base> class PatternTicker : public Base {
  public:
    explicit PatternTicker(const AxisPattern& pattern) : pattern_(pattern) {}

  protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // Ticks computed as sums of steps carry rounding noise near zero.
        if (std::fabs(tick) < 1e-9) tick = 0;
        return formatAxisValue(tick, pattern_);
    }

  private:
    AxisPattern pattern_;
};

} // namespace platform
