#pragma once
// Where the custom report puts acquired values: the writers of the static
// block (ff entries) and the fluctuation block (qq entries) for the ordinary,
// continuous and rounds-test kinds. Rows go to the report sheet only.
#include "station/custom/custom_settings.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace platform {
class Workbook;
}

namespace station {

// Template kinds after the opening reduced 4 to 6 to 1 to 3.
enum CustomKind : int { kOrdinaryKind = 1, kContinuousKind = 2, kRoundsKind = 3 };

// How an exchange ended, as the writers receive it.
QString statusSuccess();
QString statusTimeout();
QString statusFailed();
QString statusText(qint16 commState);

// A value as a custom report writes it: the single's seven-digit text, with
// "######0.0##". Error 6 for a pattern that is no finite number.
QString customValueText(float value);

// The text an item code gives from a good reply; raises for a code the block
// does not hold (error 9) or a code that is not a whole number (error 13).
using ValueOf = std::function<QString(const QString& code)>;
// The whole reply is decoded first: a short one raises before any cell is written.
ValueOf staticValues(const QByteArray& reply);
ValueOf fluctuationValues(const QByteArray& reply);

// Raises as a good reply's value would for a code its block does not hold (ff: the static
// block, qq: the fluctuation block); other categories take any code.
void checkBlockCode(Category category, const QString& code);

struct PlacementInputs {
    int kind = 0;               // template_kind
    QString startRow;           // Text1(4)
    QString endRow;             // Text1(5)
    int position = 0;           // Combo1's list index
    qint32 nextRow = 0;         // next_row
    std::function<QTime()> now; // time of day for the row's column 2
    // The statuses of the categories whose exchange failed earlier in this pass and which wrote
    // into the same range or rounds row; a failure of this category is added to it. The row's
    // column 2 shows them all, and its time only when none failed. None: nothing failed before.
    QString* rowFailures = nullptr;
};

// Places every entry of the category (ff or qq) by the template kind. status
// "Success" writes values; any other status is written where the value (kinds
// 1) or the time (kinds 2, 3) would go, after those of earlier failed categories. Every entry is worked out
// before the first cell is written, so a failing one, or one whose cell lies past the sheet (error 380),
// leaves the report as it was.
// Returns the sequence number of the rounds row when one was written (Text1(0)).
std::optional<QString> placeEntries(platform::Workbook& book, Category category, const PlacementInputs& in,
                                    const QString& status, const ValueOf& value);

} // namespace station
