#pragma once
// The fills a custom report makes once, when it opens: record boxes, date and
// time (tt entries), static book cells (pp entries) and transient results of
// the curve book (xx entries).
#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {
class Workbook;
}

namespace station {

struct FixedSources {
    std::function<QString(int box)> recordBox; // Text2(box); error 9 outside 0 to 16
    const platform::Workbook* staticBook = nullptr;
    const platform::Workbook* curveBook = nullptr;
    QDateTime now;
};

// tt, then pp, then xx, each entry in order, written over the designer's
// placeholders on the report sheet. Raises on the first entry it cannot
// resolve (a code or cell that is not a number, a box or cell that does not exist).
void fixedFills(platform::Workbook& report, const FixedSources& sources);

} // namespace station
