/*
 * Provides the shared rules for template files and their settings sheet. These cover where the
 * template folder and blank template lie, how a kind splits into phase and base kind, which report
 * cells are reserved, and where each category keeps its count and its entries. Readers parse cell
 * text leniently: text that is no number reads as 0, and an index must be a whole number of at
 * least 1. Writers store numbers as decimal text in the same cells the readers take them from.
 */
#include "station/templates/template_format.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace station {

QString templateFolderPath() {
    return QDir(platform::programDir()).filePath(QString::fromUtf16(kTemplateFolder));
}

QString blankTemplatePath() {
    return QDir(templateFolderPath()).filePath(QString::fromUtf16(kBlankTemplateName));
}

TemplateFileChoice templateFileForTag(const QString& tag, const QString& programDir) {
    // A tag is used only when it names an existing file; otherwise the blank template under
    // programDir is chosen and the flag says so.
    if (!tag.isEmpty() && QFileInfo(tag).isFile()) return {tag, false};
    const QString blank = QDir(programDir)
                              .filePath(QString::fromUtf16(kTemplateFolder) + QLatin1Char('/') +
                                        QString::fromUtf16(kBlankTemplateName));
    return {blank, true};
}

bool isOnePhaseKind(int kind) {
    return kind >= kKindNormalOnePhase && kind <= kKindRoundsOnePhase;
}

int baseKind(int kind) {
    // Subtracting the offset maps each one-phase kind onto its three-phase counterpart, so the
    // checks below treat both phases alike.
    return isOnePhaseKind(kind) ? kind - kOnePhaseKindOffset : kind;
}

bool kindHasStartRow(int kind) {
    const int base = baseKind(kind);
    return base == kKindContinuous || base == kKindRounds;
}

bool kindHasEndRow(int kind) {
    return baseKind(kind) == kKindContinuous;
}

bool isReservedCell(int kind, double startRow, double endRow, int row, int column) {
    // Only the sequence and time columns can be reserved. A continuous report reserves rows
    // startRow through endRow inclusive, a rounds-test report reserves every row from startRow
    // down, and other kinds reserve none.
    if (column != kSequenceColumn && column != kTimeColumn) return false;
    switch (baseKind(kind)) {
    case kKindContinuous:
        return startRow <= row && row <= endRow;
    case kKindRounds:
        return row >= startRow;
    default:
        return false;
    }
}

CategoryColumns categoryColumns(TemplateCategory category) {
    const int i = int(category);
    const int count = kKindColumn + 1 + i;
    // kk keeps no code: its row and column sit in 20 and 21, past the unused column 19.
    if (category == TemplateCategory::kk) return {count, 0, 2 + 3 * i, 3 + 3 * i};
    // Each category takes three columns after the first. For aa (i = 1) the code, row and column
    // sit in columns 4, 5 and 6, and its count sits in kKindColumn+2.
    return {count, 1 + 3 * i, 2 + 3 * i, 3 + 3 * i};
}

QString categoryPrefix(TemplateCategory category) {
    static const char* const prefixes[kCategoryCount] = {"ff", "aa", "qq", "tt", "pp", "xx", "kk"};
    return QString::fromLatin1(prefixes[int(category)]);
}

std::optional<TemplateCategory> categoryOfKey(const QString& key) {
    // Only the first two characters are compared, so a key shorter than two never matches.
    const QString prefix = key.left(2);
    for (int i = 0; i < kCategoryCount; ++i) {
        if (prefix == categoryPrefix(TemplateCategory(i))) return TemplateCategory(i);
    }
    return std::nullopt;
}

double cellNumber(const QString& text) {
    try {
        return platform::val(text);
    } catch (const platform::RuntimeError&) {
        return 0;
    }
}

std::optional<int> cellIndex(const QString& text) {
    // Blank text, text clng rejects and values below 1 all give nullopt; for example "0" and "-3"
    // give none, while "12" gives 12.
    if (text.trimmed().isEmpty()) return std::nullopt;
    qint32 value = 0;
    try {
        value = platform::clng(text);
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return value;
}

bool isSheetRow(double row) {
    return row >= 1 && row <= platform::kMaxRows;
}

bool isSheetCell(qint64 row, qint64 column) {
    return isSheetRow(double(row)) && column >= 1 && column <= platform::kMaxColumns;
}

namespace {

const platform::Workbook& settingsBook(const platform::Workbook& book) {
    // Raises error 9 when the book has fewer sheets than the settings sheet's index.
    if (book.sheetCount() < kSettingsSheet)
        platform::raise(9, QStringLiteral("The template has no settings sheet"));
    return book;
}

QString settingsText(const platform::Workbook& book, int row, int column) {
    return settingsBook(book).textSRC(kSettingsSheet, row, column);
}

// A whole number of a layout cell, as a 32-bit whole number would take it.
int wholeOf(double value) {
    return platform::clng(value);
}

} // namespace

int readEntryCount(const platform::Workbook& book, TemplateCategory category) {
    const double n = cellNumber(settingsText(book, kHeaderRow, categoryColumns(category).countColumn));
    // The negated test also turns a NaN into 0, along with zero and negative counts.
    if (!(n > 0)) return 0;
    // Entry rows lie within the sheet; a count past them names rows that cannot exist.
    const double cap = double(std::numeric_limits<int>::max() - 1);
    // A fractional count is floored, so 3.7 reads as 3 entries.
    return n >= cap ? int(cap) : int(std::floor(n));
}

std::vector<TemplateEntry> readEntries(const platform::Workbook& book, TemplateCategory category) {
    const CategoryColumns cols = categoryColumns(category);
    const int n = readEntryCount(book, category);
    std::vector<TemplateEntry> entries;
    for (int i = 1; i <= n; ++i) {
        const int row = entryRow(i);
        TemplateEntry e;
        // kk has no code column, so its entries keep an empty code.
        if (cols.codeColumn > 0) e.code = book.textSRC(kSettingsSheet, row, cols.codeColumn);
        e.rowText = book.textSRC(kSettingsSheet, row, cols.rowColumn);
        e.columnText = book.textSRC(kSettingsSheet, row, cols.columnColumn);
        entries.push_back(std::move(e));
    }
    return entries;
}

int readTemplateKind(const platform::Workbook& book) {
    const double value = cellNumber(settingsText(book, kHeaderRow, kKindColumn));
    const double whole = std::nearbyint(value); // half to even under the default rounding mode
    // Out-of-range values raise error 6; for example, 2.5 rounds to 2 and 300 raises.
    if (whole < 0 || whole > 255) platform::raise(6);
    return int(whole);
}

TemplateLayout readTemplateLayout(const platform::Workbook& book) {
    auto number = [&](int column) { return cellNumber(settingsText(book, kHeaderRow, column)); };
    TemplateLayout layout;
    layout.displayColumns = wholeOf(number(kDisplayColumnsColumn));
    if (layout.displayColumns > kMaxDisplayColumns) layout.displayColumns = kMaxDisplayColumns;
    layout.displayRows = wholeOf(number(kDisplayRowsColumn));
    // A factor cell left empty prints at 1; a stored one is kept as it reads, so that the print
    // refuses one that is no number above 0 as the designer does.
    const auto factor = [&](int column) {
        return settingsText(book, kHeaderRow, column).trimmed().isEmpty() ? 1.0 : number(column);
    };
    layout.columnFactor = factor(kColumnFactorColumn);
    // Single precision; one past its range is too large for any sheet, as the print then says.
    const double rowFactor = factor(kRowFactorColumn);
    layout.rowFactor = rowFactor > double(std::numeric_limits<float>::max())
                           ? std::numeric_limits<float>::infinity()
                           : float(rowFactor);
    layout.startRowText = settingsText(book, kHeaderRow, kStartRowColumn);
    layout.endRowText = settingsText(book, kHeaderRow, kEndRowColumn);
    // An empty or non-numeric cell reads 0, so the page switch is then off.
    layout.pageSwitch = number(kPageSwitchColumn) > 0;
    return layout;
}

TemplateLayout blankTemplateLayout() {
    TemplateLayout layout;
    layout.displayColumns = kMaxDisplayColumns;
    layout.displayRows = 40;
    layout.columnFactor = 1;
    layout.rowFactor = 1.0f;
    layout.pageSwitch = true;
    return layout;
}

QString settingsNumberText(long long value) {
    return QString::number(value);
}

void writeTemplateKind(platform::Workbook& book, int kind) {
    book.setTextSRC(kSettingsSheet, kHeaderRow, kKindColumn, settingsNumberText(kind));
}

void writeEntry(platform::Workbook& book, TemplateCategory category, int n, const QString& code, int row,
                int column) {
    const CategoryColumns cols = categoryColumns(category);
    // The count is set to n on every write, so entries must be written as 1, 2, 3 in turn; writing
    // entry 3 alone makes the count 3.
    book.setTextSRC(kSettingsSheet, kHeaderRow, cols.countColumn, settingsNumberText(n));
    const int at = entryRow(n);
    if (cols.codeColumn > 0) book.setTextSRC(kSettingsSheet, at, cols.codeColumn, code);
    book.setTextSRC(kSettingsSheet, at, cols.rowColumn, settingsNumberText(row));
    book.setTextSRC(kSettingsSheet, at, cols.columnColumn, settingsNumberText(column));
}

void writeTemplateLayout(platform::Workbook& book, const LayoutTexts& layout) {
    for (int i = 0; i < int(layout.boxes.size()); ++i)
        book.setTextSRC(kSettingsSheet, kHeaderRow, kDisplayColumnsColumn + i, layout.boxes[size_t(i)]);
    // The page switch is stored as 1 or 0, which readTemplateLayout reads back with its test for a
    // value above 0.
    book.setTextSRC(kSettingsSheet, kHeaderRow, kPageSwitchColumn,
                    layout.pageSwitch ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace station
