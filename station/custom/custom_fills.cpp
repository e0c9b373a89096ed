#include "station/custom/custom_fills.h"

#include "platform/runtime/conversions.h"
#include "platform/workbook/workbook.h"
#include "station/custom/custom_settings.h"

namespace station {

namespace {

constexpr int kDateCode = 17;

template <typename F> void eachEntry(platform::Workbook& report, Category category, F&& valueOf) {
    const double count = entryCount(report, category);
    if (count <= 0) return;
    const int n = platform::clng(count);
    for (int i = 1; i <= n; ++i) {
        const EntryCells e = entryCells(report, category, i);
        const qint32 row = wholeNumber(e.row);
        const qint32 column = wholeNumber(e.column);
        report.setTextSRC(kReportSheet, row, column, valueOf(e.code));
    }
}

} // namespace

void fixedFills(platform::Workbook& report, const FixedSources& src) {
    eachEntry(report, Category::tt, [&](const QString& code) {
        const double c = platform::val(code);
        if (c < kDateCode) return src.recordBox(platform::clng(c));
        if (c == kDateCode) return src.now.date().toString(QStringLiteral("yyyy-MM-dd"));
        return src.now.time().toString(QStringLiteral("hh:mm:ss"));
    });
    // SRRC: static book sheet, two-digit row, column.
    eachEntry(report, Category::pp, [&](const QString& code) {
        const qint32 sheet = wholeNumber(code.left(1));
        const qint32 row = wholeNumber(code.mid(1, 2));
        const qint32 column = wholeNumber(code.right(1));
        return src.staticBook->textSRC(sheet, row, column);
    });
    // SC: curve sheet and the column of its results row.
    eachEntry(report, Category::xx, [&](const QString& code) {
        const qint32 sheet = wholeNumber(code.left(1));
        const qint32 column = wholeNumber(code.right(1));
        return src.curveBook->textSRC(sheet, kCurveResultsRow, column);
    });
}

} // namespace station
