#pragma once
// The settings sheet of a designed template as the custom report reads it:
// the count cell and the entry cells of each category, and the numbers taken
// from them. Texts are read as they stand; a caller converts them.
#include <QString>

namespace platform {
class Workbook;
}

namespace station {

enum class Category { ff, aa, qq, tt, pp, xx, kk };

inline constexpr int kReportSheet = 1;
inline constexpr int kSettingsSheet = 2;

// Layout cells of row 1 of the settings sheet.
enum SettingsCell : int {
    kKindCell = 1,
    kDisplayColumnsCell = 100,
    kDisplayRowsCell = 101,
    kColumnFactorCell = 102,
    kRowFactorCell = 103,
    kStartRowCell = 104,
    kEndRowCell = 105,
    kPageSetupCell = 106,
};

struct EntryCells {
    QString code;
    QString row;
    QString column;
};

// The numeric value of the category's count cell (0 for an empty or
// non-numeric text).
double entryCount(const platform::Workbook& book, Category category);
// Entry i (1 .. count) of a category: its code, row and column texts.
EntryCells entryCells(const platform::Workbook& book, Category category, int i);
// The numeric value of a cell of row 1 of the settings sheet.
double settingsValue(const platform::Workbook& book, int column);
QString settingsText(const platform::Workbook& book, int column);

// A whole number from a row, column or code text: error 13 when the text is
// empty or not a number.
qint32 wholeNumber(const QString& text);

} // namespace station
