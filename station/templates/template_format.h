#pragma once
// The designed report template: one workbook whose sheet 1 is the report and whose sheet 2,
// the settings sheet, holds the kind, the mapping of data items to report cells and the
// layout settings. Every settings cell holds text; numbers are plain decimal text.
//
// Row 1 of the settings sheet is the header row:
//   (1,1) kind "1".."6"; (1,2)..(1,8) the entry counts of ff, aa, qq, tt, pp, xx, kk;
//   (1,100) display columns, (1,101) display rows, (1,102) column print factor,
//   (1,103) row print factor, (1,104) start row, (1,105) end row, (1,106) page-setup switch.
// Entry n of a category lies in row n + 1 of that category's code, row and column columns.
// Column 19 and columns 22..99 are never written.
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace platform {
class Workbook;
}

namespace station {

// Sheets of a designed template.
enum TemplateSheet { kReportSheet = 1, kSettingsSheet = 2 };

// Where templates lie: the folder of the program folder, the blank template in it and the tag
// of the "define" entry made while table `menu` is empty (it names no file on purpose).
inline constexpr const char16_t* kTemplateFolder = u"mode";
inline constexpr const char16_t* kBlankTemplateName = u"空模扳.vts";
inline constexpr const char16_t* kEmptyMenuTag = u"空模板";
inline constexpr const char16_t* kEmptyMenuCaption = u"define 1";

// The program folder's "mode" folder and the blank template's path in it.
QString templateFolderPath();
QString blankTemplatePath();

// The file a "define" entry's tag names when that file exists; otherwise the blank template of
// the program folder (the entry of an empty table names none on purpose), which the report
// opens with blankTemplateLayout().
struct TemplateFileChoice {
    QString path;
    bool blank = false;
};
TemplateFileChoice templateFileForTag(const QString& tag, const QString& programDir);

// Template kinds of settings cell (1,1). 4..6 are the one-phase variants of 1..3.
enum TemplateKind {
    kKindNormal = 1,     // each item has one fixed cell
    kKindContinuous = 2, // acquisition range: start row .. end row
    kKindRounds = 3,     // acquisition range: start row and every row below
    kKindNormalOnePhase = 4,
    kKindContinuousOnePhase = 5,
    kKindRoundsOnePhase = 6,
};
inline constexpr int kOnePhaseKindOffset = 3;

// True for the kinds 4..6.
bool isOnePhaseKind(int kind);
// 4..6 reduced to 1..3; other values unchanged.
int baseKind(int kind);
// Kinds 2, 3, 5, 6 have an acquisition range; 2 and 5 have an end row.
bool kindHasStartRow(int kind);
bool kindHasEndRow(int kind);
// Inside the acquisition range (start row s, end row e) columns 1 and 2 belong to the report
// window (sequence number and time). True when (row, column) is such a reserved cell.
bool isReservedCell(int kind, double startRow, double endRow, int row, int column);
inline constexpr int kSequenceColumn = 1;
inline constexpr int kTimeColumn = 2;

// Header cells of row 1 of the settings sheet.
inline constexpr int kHeaderRow = 1;
inline constexpr int kKindColumn = 1;
enum LayoutColumn {
    kDisplayColumnsColumn = 100,
    kDisplayRowsColumn = 101,
    kColumnFactorColumn = 102,
    kRowFactorColumn = 103,
    kStartRowColumn = 104,
    kEndRowColumn = 105,
    kPageSwitchColumn = 106,
};
inline constexpr int kLayoutCellCount = 7;
// The display columns never exceed this: the print area names its last column by one letter.
inline constexpr int kMaxDisplayColumns = 26;

// The seven entry categories, in the order of their count cells (1,2)..(1,8).
enum class TemplateCategory { ff = 0, aa, qq, tt, pp, xx, kk };
inline constexpr int kCategoryCount = 7;

// The settings-sheet columns of a category; codeColumn is 0 for kk, which has no code.
struct CategoryColumns {
    int countColumn; // in row 1
    int codeColumn;
    int rowColumn;
    int columnColumn;
};
CategoryColumns categoryColumns(TemplateCategory category);
// "ff", "aa", ...; and back from the first two letters of an item key (nullopt for others).
QString categoryPrefix(TemplateCategory category);
std::optional<TemplateCategory> categoryOfKey(const QString& key);
// The settings row of entry n (n from 1).
inline constexpr int entryRow(int n) {
    return n + 1;
}

// The numeric value of a cell text: the leading number of the text; empty, non-numeric or
// out-of-range text reads as 0.
double cellNumber(const QString& text);
// The whole number of an entry's row or column text; nullopt when the text is empty or not a
// number as a whole, or the value lies outside 1 .. 2^31 - 1 (no cell of a sheet).
std::optional<int> cellIndex(const QString& text);

// Rows and cells of a sheet: a template names nothing outside them.
bool isSheetRow(double row);
bool isSheetCell(qint64 row, qint64 column);

// One entry as it stands in the settings sheet. code is empty for kk.
struct TemplateEntry {
    QString code;
    QString rowText;
    QString columnText;
};

// Reading the settings sheet (sheet 2 of the book; the book must have it, else error 9).
// The count of a category (numeric value of its count cell; not above 0 means none).
int readEntryCount(const platform::Workbook& book, TemplateCategory category);
// Entries 1..count of a category, in order; rows below count + 1 are stale and never read.
std::vector<TemplateEntry> readEntries(const platform::Workbook& book, TemplateCategory category);
// The kind of (1,1) as a whole number 0..255 (half to even); error 6 "Overflow" outside it.
// An empty or non-numeric cell reads 0, which matches no kind.
int readTemplateKind(const platform::Workbook& book);

// The layout cells with the report window's reading defaults applied.
struct TemplateLayout {
    int displayColumns = kMaxDisplayColumns; // (1,100), cut to 26
    int displayRows = 40;                    // (1,101)
    double columnFactor = 1.0;               // (1,102); empty reads 1, no number 0
    float rowFactor = 1.0f;                  // (1,103); as the column's, past float infinity
    QString startRowText;                    // (1,104) as it stands
    QString endRowText;                      // (1,105) as it stands
    bool pageSwitch = true;                  // (1,106) above 0
};
// Reads (1,100)..(1,106). Display columns and rows are the numbers' whole parts (half to even);
// error 6 when they overflow a 32-bit whole number.
TemplateLayout readTemplateLayout(const platform::Workbook& book);
// What the report window uses when a menu entry's file does not exist: the blank template with
// 26 columns, 40 rows, both factors 1 and the switch on (start and end row texts untouched).
TemplateLayout blankTemplateLayout();

// Writing the settings sheet (the designer).
void writeTemplateKind(platform::Workbook& book, int kind);
// Appends entry n (the category's new count): writes n into the count cell, then the code,
// row and column into row n + 1 (kk: row and column only, the code is ignored).
void writeEntry(platform::Workbook& book, TemplateCategory category, int n, const QString& code, int row,
                int column);
// The seven layout cells from the designer's box texts as they stand and its page switch.
struct LayoutTexts {
    std::array<QString, 6> boxes; // display columns, display rows, column factor, row factor, start, end
    bool pageSwitch = false;
};
void writeTemplateLayout(platform::Workbook& book, const LayoutTexts& layout);

// Decimal text of a whole number as the settings cells hold it ("3", "12").
QString settingsNumberText(long long value);

} // namespace station
