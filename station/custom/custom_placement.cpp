#include "station/custom/custom_placement.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"
#include "station/link/frames.h"
#include "station/link/link_exchange.h"

#include <vector>

namespace station {

namespace {

const QString kTimePattern = QStringLiteral("hh:mm:ss");

struct CellWrite {
    int row;
    int column;
    QString text;
};

// The value of code k of a block of count values; error 9 outside it.
int valueIndex(const QString& code, int first, int count) {
    const qint32 k = platform::clng(code);
    if (k < first || k >= first + count) platform::raise(9);
    return k - first;
}

} // namespace

QString statusSuccess() {
    return QStringLiteral("Success");
}
QString statusTimeout() {
    return QStringLiteral(",Timeout!");
}
QString statusFailed() {
    return QStringLiteral(",Failed!");
}

QString statusText(qint16 commState) {
    switch (commState) {
    case kCommGood:
        return statusSuccess();
    case kCommNoReply:
        return statusTimeout();
    default:
        return statusFailed();
    }
}

QString customValueText(float value) {
    return platform::formatNumber(platform::val(platform::singleToText(value)),
                                  QStringLiteral("######0.0##"));
}

void checkBlockCode(Category category, const QString& code) {
    if (category == Category::ff) valueIndex(code, 0, int(frames::StaticReply{}.values.size()));
    if (category == Category::qq) valueIndex(code, 0, 1 + int(frames::FourValueReply{}.values.size()));
}

ValueOf staticValues(const QByteArray& reply) {
    const frames::StaticReply r = frames::decodeStatic(reply);
    return [values = r.values](const QString& code) {
        return customValueText(values[std::size_t(valueIndex(code, 0, int(values.size())))]);
    };
}

ValueOf fluctuationValues(const QByteArray& reply) {
    const frames::FourValueReply r = frames::decodeFourValues(reply);
    return [r](const QString& code) {
        const int k = valueIndex(code, 0, 1 + int(r.values.size()));
        if (k == 0) return QString(QChar(char16_t(65 + r.phase))) + QStringLiteral(" phase");
        return customValueText(r.values[std::size_t(k - 1)]);
    };
}

std::optional<QString> placeEntries(platform::Workbook& book, Category category, const PlacementInputs& in,
                                    const QString& status, const ValueOf& value) {
    if (in.kind != kOrdinaryKind && in.kind != kContinuousKind && in.kind != kRoundsKind) return std::nullopt;
    const std::vector<TemplateEntry> entries = readEntries(book, category);
    if (entries.empty()) return std::nullopt;
    const bool success = status == statusSuccess();
    const double start = platform::val(in.startRow);
    const double end = platform::val(in.endRow);
    const auto timeNow = [&] { return (in.now ? in.now() : QTime::currentTime()).toString(kTimePattern); };

    // A row that a category of this pass failed to fill shows that status, not the time of a
    // good reply of a later category.
    const QString failedBefore = in.rowFailures ? *in.rowFailures : QString();
    const QString failed = failedBefore + (success ? QString() : status);

    std::vector<CellWrite> writes;
    std::optional<QString> sequence;
    bool grow = false;
    bool rowWritten = false;
    for (const TemplateEntry& e : entries) {
        const qint32 r = wholeNumber(e.rowText);
        const qint32 c = wholeNumber(e.columnText);
        const auto fixedCell = [&] { writes.push_back({r, c, success ? value(e.code) : status}); };
        // A row of the acquisition range: sequence number, then the time and the value, or the status.
        const auto rangeRow = [&](qint32 t, const QString& number) {
            rowWritten = true;
            writes.push_back({t, 1, number});
            if (!success) {
                // The row shows its number and status only: no value of an earlier round.
                writes.push_back({t, 2, failed});
                writes.push_back({t, c, QString()});
                return;
            }
            writes.push_back({t, 2, failed.isEmpty() ? timeNow() : failed});
            writes.push_back({t, c, value(e.code)});
        };
        switch (in.kind) {
        case kOrdinaryKind:
            fixedCell();
            break;
        case kContinuousKind:
            if (r < start || r > end)
                fixedCell();
            else
                rangeRow(platform::clng(start) + in.position, QString::number(in.position + 1));
            break;
        case kRoundsKind:
            if (r < start) {
                fixedCell();
            } else {
                sequence = QString::number(qint64(in.nextRow) - platform::clng(start) + 1);
                grow = true;
                rangeRow(in.nextRow, *sequence);
            }
            break;
        }
    }

    // Every cell, and the start row a new rounds row copies, lies on the sheet before one is written.
    for (const CellWrite& w : writes)
        if (!isSheetCell(w.row, w.column)) platform::raise(380);
    if (grow && !isSheetRow(platform::clng(start))) platform::raise(380);

    // The report sheet takes the rows even when the settings sheet is the one on show.
    if (book.sheet() != kReportSheet) book.setSheet(kReportSheet);
    if (grow && in.nextRow > book.lastRow()) {
        // A new rounds row takes the start row's formats, not its texts: those are the
        // first round's values.
        const int startRow = platform::clng(start);
        const int last = book.lastColumn();
        book.setLastRow(in.nextRow);
        book.selectRange(startRow, 1, startRow, last);
        book.copy();
        book.selectRange(in.nextRow, 1, in.nextRow, last);
        book.pasteSpecial(2, 0);
        book.showActiveCell();
        book.setRowHeadingText(in.nextRow, QStringLiteral(" "));
    }
    for (const CellWrite& w : writes)
        book.setTextSRC(kReportSheet, w.row, w.column, w.text);
    if (rowWritten && in.rowFailures) *in.rowFailures = failed;
    return sequence;
}

} // namespace station
