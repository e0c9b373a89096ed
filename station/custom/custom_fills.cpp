/*
 * Writes the report sheet's once-only cells from three template categories in turn. For each
 * entry, its row and column texts become whole numbers, a per-category function turns its code
 * into text, and that text goes straight onto the report sheet. tt codes read a record box, the
 * date or the time, while pp and xx codes name a cell of the static or curve book whose text is
 * copied. A failing entry raises at once, and the cells of earlier entries stay written.
 */
#include "station/custom/custom_fills.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "station/custom/custom_settings.h"
#include "station/templates/data_items.h"

namespace station {

namespace {

template <typename F> void eachEntry(platform::Workbook& report, Category category, F&& valueOf) {
    for (const TemplateEntry& e : readEntries(report, category)) {
        const qint32 row = wholeNumber(e.rowText);
        const qint32 column = wholeNumber(e.columnText);
        report.setTextSRC(kReportSheet, row, column, valueOf(e.code));
    }
}

// A code character that is no digit fails the step.
template <typename T> T cellOf(const std::optional<T>& cell) {
    if (!cell) platform::raise(13);
    return *cell;
}

} // namespace

void fixedFills(platform::Workbook& report, const FixedSources& src) {
    eachEntry(report, Category::tt, [&](const QString& code) {
        const double c = platform::val(code);
        // Codes compare as numbers: a code below kRecordDateCode picks that record box, a code
        // equal to it picks the date, and anything above it picks the time.
        if (c < kRecordDateCode) return src.recordBox(platform::clng(c));
        if (c == kRecordDateCode) return src.now.date().toString(QStringLiteral("yyyy-MM-dd"));
        return src.now.time().toString(QStringLiteral("hh:mm:ss"));
    });
    // SRRC: static book sheet, two-digit row, column.
    eachEntry(report, Category::pp, [&](const QString& code) {
        const StaticBookCell cell = cellOf(staticBookCell(code));
        return src.staticBook->textSRC(cell.sheet, cell.row, cell.column);
    });
    // SC: curve sheet and the column of its results row.
    eachEntry(report, Category::xx, [&](const QString& code) {
        const CurveBookCell cell = cellOf(curveBookCell(code));
        return src.curveBook->textSRC(cell.sheet, cell.row, cell.column);
    });
}

} // namespace station
