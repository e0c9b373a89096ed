/*
 * Keeps a workbook in memory as a BookData of sheets and edits it on behalf of callers that pass
 * 1-based sheet, row and column numbers, raising 380 for anything out of range. Each sheet holds a
 * sparse map of cells keyed by row and column; a cell refers to a shared style table by index,
 * with index 0 as the default style, and styleLookup_ keeps that table free of repeats. A cell
 * with empty text and style 0 is removed from the map rather than stored. Cells move between books
 * through one program-wide clipboard, or through copyRange, which finds the source book by its
 * handle in a registry. Each change is followed by a signal that names what changed.
 */
#include "platform/workbook/workbook.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/xls_reader.h"
#include "platform/workbook/xlsx_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace platform {

// Border colours are not hashed, so styles that differ only in a border colour share a hash value
// and are told apart by QHash's equality test.
size_t qHash(const CellStyle& s, size_t seed) {
    return qHashMulti(seed, s.fontName, s.fontSize, s.bold, s.italic, s.underline, s.fontColour.rgba(),
                      s.pattern, s.patternForeground.rgba(), s.patternBackground.rgba(),
                      s.horizontalAlignment, s.verticalAlignment, s.wrapText, s.numberFormat, s.left.style,
                      s.right.style, s.top.style, s.bottom.style);
}

int CellMap::lastRow() const {
    // The map is ordered by key and a row's keys run together, so the last key holds the largest
    // row; an empty sheet gives 0.
    return cells_.empty() ? 0 : keyRow(cells_.rbegin()->first);
}

// columnCounts_ counts the cells in each column, so the set of used columns is known without
// scanning every cell.
void CellMap::added(quint64 key) {
    ++columnCounts_[keyColumn(key)];
}

void CellMap::removed(quint64 key) {
    const auto it = columnCounts_.find(keyColumn(key));
    // A count that falls to zero is erased, so the table only ever holds columns that still have
    // cells.
    if (it != columnCounts_.end() && --it->second <= 0) columnCounts_.erase(it);
}

int usedLastRow(const Sheet& s) {
    return s.cells.lastRow();
}

int usedLastColumn(const Sheet& s) {
    return s.cells.lastColumn();
}

namespace {

// Reads letters as a base-26 number with A as 1, case ignored: "AB" gives 1*26+2 = 28. Past
// kMaxColumns it returns 0 at once, which parseRangeText then refuses as a column below 1.
int columnFromLetters(const QString& letters) {
    int column = 0;
    for (QChar ch : letters) {
        column = column * 26 + (ch.toLower().unicode() - 'a' + 1);
        if (column > kMaxColumns) return 0;
    }
    return column;
}

bool validSetting(int id) {
    // Only these setting ids can be read or written; any other id makes setting and setSetting
    // raise 380.
    static const int ids[] = {6, 21, 22, 24, 25, 72, 80, 96, 109, 110, 299};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The program-wide clipboard of workbooks: a block of cells with the styles they refer to.
struct Clipboard {
    std::vector<std::vector<Cell>> block;
    std::vector<CellStyle> styles;
};
Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

// Maps each live book's handle to the book. The constructor adds it and the destructor removes it,
// so fromHandle returns null for a book that has been destroyed.
QHash<int, Workbook*>& registry() {
    static QHash<int, Workbook*> books;
    return books;
}
// Handles only ever grow, so a handle is not reused within one run.
int nextHandle = 1;

// Fills a rows-by-columns block for the range, leaving default Cells where the sheet has no entry.
// Each row's keys are contiguous, so one lower_bound and upper_bound pair visits only that row's
// cells inside the range. The whole style table is copied so the block's indexes stay meaningful
// once it leaves this book.
void readBlock(const BookData& d, const Sheet& s, const CellRange& r, std::vector<std::vector<Cell>>& block,
               std::vector<CellStyle>& styles) {
    block.assign(size_t(r.rows()), std::vector<Cell>(size_t(r.columns())));
    for (int row = r.row1; row <= r.row2; ++row) {
        auto it = s.cells.lower_bound(cellKey(row, r.column1));
        const auto end = s.cells.upper_bound(cellKey(row, r.column2));
        for (; it != end; ++it)
            block[size_t(row - r.row1)][size_t(keyColumn(it->first) - r.column1)] = it->second;
    }
    styles = d.styles;
}

// Orders the corners so that row1 <= row2 and column1 <= column2, whichever corner the caller gave
// first.
CellRange normalised(int row1, int column1, int row2, int column2) {
    return {std::min(row1, row2), std::min(column1, column2), std::max(row1, row2),
            std::max(column1, column2)};
}

} // namespace

// Accepts "B3" or "B3:D7", with optional $ signs and spaces around the colon. Corners can come in
// either order: "$B$3:a1" gives rows 1 to 3 and columns 1 to 2. Returns nullopt for row 0, for a
// row past kMaxRows, or for letters past kMaxColumns.
std::optional<CellRange> parseRangeText(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*\$?([A-Za-z]{1,3})\$?(\d{1,7})(?:\s*:\s*\$?([A-Za-z]{1,3})\$?(\d{1,7}))?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    CellRange r;
    r.column1 = columnFromLetters(m.captured(1));
    r.row1 = m.captured(2).toInt();
    r.column2 = m.captured(3).isEmpty() ? r.column1 : columnFromLetters(m.captured(3));
    r.row2 = m.captured(4).isEmpty() ? r.row1 : m.captured(4).toInt();
    r = normalised(r.row1, r.column1, r.row2, r.column2);
    if (r.column1 < 1 || r.row1 < 1 || r.column2 > kMaxColumns || r.row2 > kMaxRows) return std::nullopt;
    return r;
}

// ---- CellFormat

int CellFormat::slot(int position) {
    // Border positions from kBorderInsideVertical to kBorderBottom are shifted by 2 to index the
    // border arrays; any other position raises 380.
    if (position < kBorderInsideVertical || position > kBorderBottom) raise(380);
    return position + 2;
}

void CellFormat::setBorderFlag(int position, bool on) {
    borderFlags_[size_t(slot(position))] = on;
}
bool CellFormat::borderFlag(int position) const {
    return borderFlags_[size_t(slot(position))];
}

void CellFormat::setBorderStyle(int position, int style) {
    if (style < 0 || style > kMaxBorderStyle) raise(380);
    borderStyles_[size_t(slot(position))] = style;
}
int CellFormat::borderStyle(int position) const {
    return borderStyles_[size_t(slot(position))].value_or(0);
}

void CellFormat::setBorderColour(int position, const QColor& colour) {
    borderColours_[size_t(slot(position))] = colour;
}
QColor CellFormat::borderColour(int position) const {
    return borderColours_[size_t(slot(position))].value_or(QColor(0, 0, 0));
}

void CellFormat::setPrintValue(int value) {
    // Only patterns 0 to 18 are accepted.
    if (value < 0 || value > 18) raise(380);
    pattern = value;
}

CellFormat CellFormat::fromStyle(const CellStyle& s) {
    CellFormat f;
    f.fontName = s.fontName;
    f.fontSize = s.fontSize;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.fontColour = s.fontColour;
    f.pattern = s.pattern;
    f.patternForeground = s.patternForeground;
    f.patternBackground = s.patternBackground;
    f.horizontalAlignment = s.horizontalAlignment;
    f.verticalAlignment = s.verticalAlignment;
    f.wrapText = s.wrapText;
    f.numberFormat = s.numberFormat;
    // The order left, right, top, bottom must match the positions from kBorderLeft to
    // kBorderBottom, because lines[p] is indexed by position.
    const BorderLine* lines[] = {&s.left, &s.right, &s.top, &s.bottom};
    for (int p = kBorderLeft; p <= kBorderBottom; ++p) {
        // Every outline flag is set, so applying the result back through applyCellFormat rewrites
        // all four borders of a style.
        f.setBorderFlag(p, true);
        f.setBorderStyle(p, lines[p]->style);
        f.setBorderColour(p, lines[p]->colour);
    }
    return f;
}

// ---- Workbook

Workbook::Workbook(QObject* parent) : QObject(parent), handle_(nextHandle++) {
    // A new book starts with one sheet and no cells.
    d_.sheets.resize(1);
    d_.sheets[0].name = QStringLiteral("Sheet1");
    // The default style at index 0 is registered so that styleIndex finds it instead of adding a
    // second copy.
    styleLookup_.insert(d_.styles[0], 0);
    registry().insert(handle_, this);
}

Workbook::~Workbook() {
    registry().remove(handle_);
}

Workbook* Workbook::fromHandle(int handle) {
    return registry().value(handle, nullptr);
}

// Sheets are numbered from 1; the vector index is one less.
Sheet& Workbook::sheetRef(int sheet) {
    if (sheet < 1 || sheet > sheetCount()) raise(380);
    return d_.sheets[size_t(sheet - 1)];
}

const Sheet& Workbook::sheetRef(int sheet) const {
    if (sheet < 1 || sheet > sheetCount()) raise(380);
    return d_.sheets[size_t(sheet - 1)];
}

void Workbook::checkCell(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) raise(380);
}

// Returns the existing index of an equal style, or appends the style and returns its new index.
// The table only grows, so indexes held by cells stay valid. Appending can move the vector, which
// invalidates references returned earlier by cellStyle.
quint32 Workbook::styleIndex(const CellStyle& style) {
    const auto it = styleLookup_.constFind(style);
    if (it != styleLookup_.constEnd()) return it.value();
    const auto index = quint32(d_.styles.size());
    d_.styles.push_back(style);
    styleLookup_.insert(style, index);
    return index;
}

void Workbook::replaceData(BookData data) {
    // A book with no sheet or no default style is refused, and the current data is left as it was.
    if (data.sheets.empty() || data.styles.empty()) raise(380);
    d_ = std::move(data);
    styleLookup_.clear();
    for (size_t i = 0; i < d_.styles.size(); ++i)
        styleLookup_.insert(d_.styles[i], quint32(i));
    // Keeps the selected sheet between 1 and the new sheet count, whatever the loaded data held.
    d_.selectedSheet = std::clamp(d_.selectedSheet, 1, sheetCount());
    emit bookReset();
}

// Signals are blocked while the changes run. Notice is destroyed after the blocker, so bookReset
// is sent once, unblocked, when the changes are done, and also when they throw.
void Workbook::changeTogether(const std::function<void()>& changes) {
    struct Notice {
        Workbook& book;
        ~Notice() { emit book.bookReset(); }
    } notice{*this};
    const QSignalBlocker quiet(this);
    changes();
}

void Workbook::setSheet(int sheet) {
    // Called only for its range check, which raises 380 for a sheet that does not exist.
    sheetRef(sheet);
    if (sheet == d_.selectedSheet) return;
    d_.selectedSheet = sheet;
    d_.selectedPicture = 0;
    emit sheetChanged(sheet);
}

void Workbook::insertSheets(int at, int count) {
    // A book holds at most 256 sheets, and at may be one past the end to append.
    if (at < 1 || at > sheetCount() + 1 || count < 1 || count > 256 - sheetCount()) raise(380);
    std::vector<Sheet> added(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        added[size_t(i)].name = QStringLiteral("Sheet%1").arg(sheetCount() + i + 1);
    d_.sheets.insert(d_.sheets.begin() + (at - 1), added.begin(), added.end());
    // The selection follows its sheet: if sheet 2 is selected and 2 sheets are inserted at 2, it
    // becomes 4.
    if (d_.selectedSheet >= at) d_.selectedSheet += count;
    emit bookReset();
}

QString Workbook::sheetName(int sheet) const {
    return sheetRef(sheet).name;
}

void Workbook::setSheetName(int sheet, const QString& name) {
    if (name.isEmpty()) raise(380);
    sheetRef(sheet).name = name;
    emit bookReset();
}

QString Workbook::textSRC(int sheet, int row, int column) const {
    checkCell(row, column);
    const Sheet& s = sheetRef(sheet);
    const auto it = s.cells.find(cellKey(row, column));
    return it == s.cells.end() ? QString() : it->second.text;
}

void Workbook::setTextSRC(int sheet, int row, int column, const QString& text) {
    checkCell(row, column);
    Sheet& s = sheetRef(sheet);
    const quint64 key = cellKey(row, column);
    auto it = s.cells.find(key);
    // Setting empty text on a missing cell creates nothing and sends no signal.
    if (it == s.cells.end()) {
        if (text.isEmpty()) return;
        s.cells.emplace(key, Cell{text, 0});
    } else if (text.isEmpty() && it->second.style == 0) {
        s.cells.erase(it);
    } else {
        it->second.text = text;
    }
    emit cellsChanged(sheet, CellRange{row, column, row, column});
}

QString Workbook::rowHeadingText(int row) const {
    // The row is checked by giving column 1. The text applies to the selected sheet, and empty
    // text removes the entry.
    checkCell(row, 1);
    return sheetRef(sheet()).rowHeadings.value(row);
}

void Workbook::setRowHeadingText(int row, const QString& text) {
    checkCell(row, 1);
    Sheet& s = sheetRef(sheet());
    if (text.isEmpty())
        s.rowHeadings.remove(row);
    else
        s.rowHeadings.insert(row, text);
    emit sizesChanged(sheet());
}

const CellStyle& Workbook::cellStyle(int row, int column) const {
    return cellStyleSRC(sheet(), row, column);
}

const CellStyle& Workbook::cellStyleSRC(int sheet, int row, int column) const {
    checkCell(row, column);
    const Sheet& s = sheetRef(sheet);
    const auto it = s.cells.find(cellKey(row, column));
    // A missing cell reports the default style at index 0. The reference points into the style
    // table (see styleIndex).
    return d_.styles[it == s.cells.end() ? 0 : it->second.style];
}

int Workbook::columnWidth(int column) const {
    checkCell(1, column);
    return columnWidthOf(sheetRef(sheet()), column);
}

void Workbook::setColumnWidth(int column, int width) {
    checkCell(1, column);
    if (width < 0 || width > kMaxSize) raise(380);
    Sheet& s = sheetRef(sheet());
    // A width equal to the default is removed rather than stored, so the map holds only widths
    // that differ from it.
    if (width == kDefaultColumnWidth)
        s.columnWidths.remove(column);
    else
        s.columnWidths.insert(column, width);
    emit sizesChanged(sheet());
}

int Workbook::rowHeight(int row) const {
    checkCell(row, 1);
    return rowHeightOf(sheetRef(sheet()), row);
}

void Workbook::setRowHeight(int row, int height) {
    checkCell(row, 1);
    if (height < 0 || height > kMaxSize) raise(380);
    Sheet& s = sheetRef(sheet());
    if (height == kDefaultRowHeight)
        s.rowHeights.remove(row);
    else
        s.rowHeights.insert(row, height);
    emit sizesChanged(sheet());
}

int Workbook::lastRow() const {
    const Sheet& s = sheetRef(sheet());
    // A last row set with setLastRow takes precedence; otherwise the last row that holds a cell is
    // used.
    return s.lastRow > 0 ? s.lastRow : usedLastRow(s);
}

void Workbook::setLastRow(int row) {
    if (row < 1 || row > kMaxRows) raise(380);
    sheetRef(sheet()).lastRow = row;
    emit sizesChanged(sheet());
}

int Workbook::lastColumn() const {
    const Sheet& s = sheetRef(sheet());
    return s.lastColumn > 0 ? s.lastColumn : usedLastColumn(s);
}

void Workbook::setLastColumn(int column) {
    if (column < 1 || column > kMaxColumns) raise(380);
    sheetRef(sheet()).lastColumn = column;
    emit sizesChanged(sheet());
}

void Workbook::selectRange(int row1, int column1, int row2, int column2) {
    checkCell(row1, column1);
    checkCell(row2, column2);
    Sheet& s = sheetRef(sheet());
    // The active cell becomes the top-left corner, and any selected picture is deselected.
    s.selection = normalised(row1, column1, row2, column2);
    s.activeRow = s.selection.row1;
    s.activeColumn = s.selection.column1;
    d_.selectedPicture = 0;
    emit selectionChanged();
}

CellRange Workbook::selection() const {
    return sheetRef(sheet()).selection;
}

void Workbook::setActiveCell(int row, int column) {
    checkCell(row, column);
    Sheet& s = sheetRef(sheet());
    s.activeRow = row;
    s.activeColumn = column;
    s.selection = {row, column, row, column};
    d_.selectedPicture = 0;
    emit selectionChanged();
}

int Workbook::activeRow() const {
    return sheetRef(sheet()).activeRow;
}
int Workbook::activeColumn() const {
    return sheetRef(sheet()).activeColumn;
}

void Workbook::showActiveCell() {
    emit activeCellShown(activeRow(), activeColumn());
}

// Kind 1 deletes the selected picture, if there is one. Kind 3 deletes every cell in the
// selection, text and style alike. Any other kind raises 380.
void Workbook::clearSelection(int kind) {
    if (kind == 1) {
        if (d_.selectedPicture == 0) return;
        auto& pics = sheetRef(sheet()).pictures;
        const int id = d_.selectedPicture;
        pics.erase(std::remove_if(pics.begin(), pics.end(), [id](const Picture& p) { return p.id == id; }),
                   pics.end());
        d_.selectedPicture = 0;
        emit picturesChanged(sheet());
        return;
    }
    if (kind != 3) raise(380);
    Sheet& s = sheetRef(sheet());
    const CellRange r = s.selection;
    for (int row = r.row1; row <= r.row2; ++row) {
        auto it = s.cells.lower_bound(cellKey(row, r.column1));
        const auto end = s.cells.upper_bound(cellKey(row, r.column2));
        // Erases each row's run of keys inside the selection, so the sheet's other cells are not
        // visited.
        s.cells.erase(it, end);
    }
    emit cellsChanged(sheet(), r);
}

void Workbook::copy() {
    const Sheet& s = sheetRef(sheet());
    readBlock(d_, s, s.selection, clipboard().block, clipboard().styles);
}

void Workbook::writeCellRange(Sheet& target, int sheetNo, int row, int column,
                              const std::vector<std::vector<Cell>>& block,
                              const std::vector<CellStyle>& blockStyles, bool texts, bool formats) {
    // Any block that is not empty must be rectangular: its width is taken from its first row. The
    // bounds check raises before any cell is written.
    if (block.empty()) return;
    const int rows = int(block.size());
    const int columns = int(block[0].size());
    if (row + rows - 1 > kMaxRows || column + columns - 1 > kMaxColumns) raise(380);
    // Styles of the source book map onto this book's table once per distinct index.
    QHash<quint32, quint32> styleMap;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const Cell& src = block[size_t(i)][size_t(j)];
            const quint64 key = cellKey(row + i, column + j);
            auto it = target.cells.find(key);
            // The existing cell is the starting point, so a paste of texts only keeps the target's
            // style, and a paste of formats only keeps its text.
            Cell cell = it == target.cells.end() ? Cell{} : it->second;
            if (texts) cell.text = src.text;
            if (formats) {
                auto m = styleMap.constFind(src.style);
                if (m == styleMap.constEnd())
                    m = styleMap.insert(src.style, styleIndex(blockStyles[src.style]));
                cell.style = m.value();
            }
            // A cell left with empty text and the default style is erased to keep the map sparse.
            if (cell.text.isEmpty() && cell.style == 0) {
                if (it != target.cells.end()) target.cells.erase(it);
            } else if (it == target.cells.end()) {
                target.cells.emplace(key, std::move(cell));
            } else {
                it->second = std::move(cell);
            }
        }
    }
    emit cellsChanged(sheetNo, CellRange{row, column, row + rows - 1, column + columns - 1});
}

void Workbook::pasteSpecial(int what, int operation) {
    // what is a bit mask: 1 pastes texts, 2 pastes formats, 3 pastes both. Only operation 0 is
    // accepted.
    if (what < 1 || what > 3 || operation != 0) raise(380);
    const Clipboard& c = clipboard();
    if (c.block.empty()) raise(5, QStringLiteral("Nothing was copied"));
    Sheet& s = sheetRef(sheet());
    const CellRange sel = s.selection;
    const int rows = int(c.block.size());
    const int columns = int(c.block[0].size());
    // A selection that holds the block a whole number of times gets it tiled; otherwise one copy
    // goes to its top-left corner.
    const int down = sel.rows() % rows == 0 ? sel.rows() / rows : 1;
    const int across = sel.columns() % columns == 0 ? sel.columns() / columns : 1;
    // The block is copied locally, so every tile uses the same block even if a handler of
    // cellsChanged copies again.
    const auto block = c.block;
    const auto styles = c.styles;
    for (int i = 0; i < down; ++i)
        for (int j = 0; j < across; ++j)
            writeCellRange(s, sheet(), sel.row1 + i * rows, sel.column1 + j * columns, block, styles,
                           what & 1, what & 2);
}

void Workbook::copyRange(int sheet, int row1, int column1, int row2, int column2, int sourceHandle,
                         int sourceSheet, int sourceRow1, int sourceColumn1, int sourceRow2,
                         int sourceColumn2) {
    // The source may be this same book. The whole source range is read into a block before
    // anything is written, so overlapping ranges copy the original cells.
    const Workbook* source = fromHandle(sourceHandle);
    if (!source) raise(380, QStringLiteral("Unknown workbook handle"));
    checkCell(row1, column1);
    checkCell(row2, column2);
    checkCell(sourceRow1, sourceColumn1);
    checkCell(sourceRow2, sourceColumn2);
    const CellRange src = normalised(sourceRow1, sourceColumn1, sourceRow2, sourceColumn2);
    const CellRange dst = normalised(row1, column1, row2, column2);
    std::vector<std::vector<Cell>> block;
    std::vector<CellStyle> styles;
    readBlock(source->d_, source->sheetRef(sourceSheet), src, block, styles);
    // Only the destination's top-left corner is used; the block's own size sets how far the copy
    // reaches.
    writeCellRange(sheetRef(sheet), sheet, dst.row1, dst.column1, block, styles, true, true);
}

CellFormat Workbook::cellFormat() const {
    return CellFormat::fromStyle(cellStyle(activeRow(), activeColumn()));
}

void Workbook::applyCellFormat(const CellFormat& f) {
    Sheet& s = sheetRef(sheet());
    const CellRange r = s.selection;
    auto line = [&f](int position, BorderLine& target) {
        if (!f.borderFlag(position)) return;
        target.style = f.borderStyle(position);
        target.colour = f.borderColour(position);
    };
    // Cells with the same old style and the same edge mask get the same new style, so each pair is
    // computed once, and styleIndex is called once for that pair.
    QHash<quint32, quint32> outcome[16]; // by edge mask: memoises the restyling of each style
    for (int row = r.row1; row <= r.row2; ++row) {
        for (int column = r.column1; column <= r.column2; ++column) {
            // Bits 1, 2, 4 and 8 mark the left, right, top and bottom edges of the selection. A
            // single cell gets mask 15; the middle cell of a 3x3 selection gets 0, so all its
            // sides take the inside positions.
            const int mask = (column == r.column1 ? 1 : 0) | (column == r.column2 ? 2 : 0) |
                             (row == r.row1 ? 4 : 0) | (row == r.row2 ? 8 : 0);
            const quint64 key = cellKey(row, column);
            auto it = s.cells.find(key);
            const quint32 old = it == s.cells.end() ? 0 : it->second.style;
            auto m = outcome[mask].constFind(old);
            if (m == outcome[mask].constEnd()) {
                CellStyle st = d_.styles[old];
                // Only the fields set in the format override the old style; unset fields keep
                // their values.
                if (f.fontName) st.fontName = *f.fontName;
                if (f.fontSize) st.fontSize = *f.fontSize;
                if (f.bold) st.bold = *f.bold;
                if (f.italic) st.italic = *f.italic;
                if (f.underline) st.underline = *f.underline;
                if (f.fontColour) st.fontColour = *f.fontColour;
                if (f.pattern) st.pattern = *f.pattern;
                if (f.patternForeground) st.patternForeground = *f.patternForeground;
                if (f.patternBackground) st.patternBackground = *f.patternBackground;
                if (f.horizontalAlignment) st.horizontalAlignment = *f.horizontalAlignment;
                if (f.verticalAlignment) st.verticalAlignment = *f.verticalAlignment;
                if (f.wrapText) st.wrapText = *f.wrapText;
                if (f.numberFormat) st.numberFormat = *f.numberFormat;
                // Outline positions act on the selection's edges, inside positions between its cells.
                line((mask & 1) ? kBorderLeft : kBorderInsideVertical, st.left);
                line((mask & 2) ? kBorderRight : kBorderInsideVertical, st.right);
                line((mask & 4) ? kBorderTop : kBorderInsideHorizontal, st.top);
                line((mask & 8) ? kBorderBottom : kBorderInsideHorizontal, st.bottom);
                m = outcome[mask].insert(old, styleIndex(st));
            }
            if (it == s.cells.end()) {
                // A missing cell whose style stays 0 is not created.
                if (m.value() != 0) s.cells.emplace(key, Cell{QString(), m.value()});
            } else if (m.value() == 0 && it->second.text.isEmpty()) {
                s.cells.erase(it);
            } else {
                it->second.style = m.value();
            }
        }
    }
    emit cellsChanged(sheet(), r);
}

void Workbook::setPageSetup(const PageSetup& setup) {
    if (setup.paper != kPaperA3 && setup.paper != kPaperA4)
        raise(380, QStringLiteral("Paper size must be 8 (A3) or 9 (A4)"));
    // The negated test also refuses a measure that is NaN.
    if (!(setup.page_measure > 0.0 && setup.page_measure <= 10.0)) raise(380);
    if (!setup.print_area.isEmpty() && !parseRangeText(setup.print_area)) raise(380);
    sheetRef(sheet()).pageSetup = setup;
}

// A sheet without its own page setup first gets a copy of the book-wide one. A change to one field
// then keeps the others and leaves the book default untouched.
PageSetup& Workbook::ownPageSetup() {
    Sheet& s = sheetRef(sheet());
    if (!s.pageSetup) s.pageSetup = d_.pageSetup;
    return *s.pageSetup;
}

void Workbook::setPrintArea(const QString& area) {
    if (!area.isEmpty() && !parseRangeText(area)) raise(380);
    ownPageSetup().print_area = area;
}

void Workbook::setPrintHeader(const QString& text) {
    ownPageSetup().header = text;
}

void Workbook::setPrintFooter(const QString& text) {
    ownPageSetup().footer = text;
}

int Workbook::addPicture(double x1, double y1, double x2, double y2, PictureKind kind, QByteArray data) {
    // The corners are checked against the column and row limits, and x2 and y2 must lie beyond x1
    // and y1.
    if (!(x1 >= 0 && y1 >= 0 && x2 > x1 && y2 > y1 && x2 <= kMaxColumns && y2 <= kMaxRows)) raise(380);
    if (data.isEmpty()) raise(380, QStringLiteral("Empty picture"));
    // Ids come from one counter for the whole book, so ids are unique across sheets. The id
    // returned is the one just given out.
    Picture p{d_.nextPictureId++, x1, y1, x2, y2, kind, std::move(data), {}};
    sheetRef(sheet()).pictures.push_back(std::move(p));
    emit picturesChanged(sheet());
    return d_.nextPictureId - 1;
}

int Workbook::placePicture(double x1, double y1, double x2, double y2, const QPicture& picture, int mapMode,
                           int extentX, int extentY) {
    // mapMode is only checked for the range 1 to 8.
    if (mapMode < 1 || mapMode > 8) raise(380);
    const QRect bounds = picture.boundingRect();
    if (picture.isNull() || bounds.isEmpty()) raise(380, QStringLiteral("Empty picture"));
    // The explicit extent is used only when both parts are positive; otherwise the picture keeps
    // its own bounding size.
    const QSize size = extentX > 0 && extentY > 0 ? QSize(extentX, extentY) : bounds.size();
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    {
        QPainter painter(&generator);
        // The bounds are mapped onto the output size. Bounds of 200x100 at (10,20) with an extent
        // of 400x300 give a scale of 2 and 3, with (10,20) moved to the origin and (210,120) to
        // (400,300).
        painter.scale(double(size.width()) / bounds.width(), double(size.height()) / bounds.height());
        painter.translate(-bounds.topLeft());
        painter.drawPicture(0, 0, picture);
    }
    // The painter's scope has closed, so the generator has finished writing to svg before it is
    // stored.
    return addPicture(x1, y1, x2, y2, PictureKind::Svg, svg);
}

int Workbook::placeSvgPicture(double x1, double y1, double x2, double y2, const QByteArray& svg) {
    return addPicture(x1, y1, x2, y2, PictureKind::Svg, svg);
}

int Workbook::placeSvgPicture(double x1, double y1, double x2, double y2,
                              std::shared_ptr<const PictureSource> source) {
    if (!source) raise(380, QStringLiteral("Empty picture"));
    if (!(x1 >= 0 && y1 >= 0 && x2 > x1 && y2 > y1 && x2 <= kMaxColumns && y2 <= kMaxRows)) raise(380);
    // A picture stored this way keeps its source and no bytes, so the empty-data check in
    // addPicture does not apply.
    Picture p{d_.nextPictureId++, x1, y1, x2, y2, PictureKind::Svg, QByteArray(), std::move(source)};
    sheetRef(sheet()).pictures.push_back(std::move(p));
    emit picturesChanged(sheet());
    return d_.nextPictureId - 1;
}

int Workbook::placeImagePicture(double x1, double y1, double x2, double y2, const QImage& image) {
    if (image.isNull()) raise(380, QStringLiteral("Empty picture"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If the PNG cannot be encoded, png stays empty and addPicture raises "Empty picture".
    image.save(&buffer, "PNG");
    return addPicture(x1, y1, x2, y2, PictureKind::Png, png);
}

int Workbook::firstPicture() const {
    const auto& pics = sheetRef(sheet()).pictures;
    // 0 means no picture, the same value selectedPicture uses when nothing is selected.
    return pics.empty() ? 0 : pics.front().id;
}

void Workbook::selectPicture(int id) {
    const auto& pics = sheetRef(sheet()).pictures;
    if (std::none_of(pics.begin(), pics.end(), [id](const Picture& p) { return p.id == id; }))
        raise(380, QStringLiteral("No picture %1 on this sheet").arg(id));
    d_.selectedPicture = id;
    emit selectionChanged();
}

const std::vector<Picture>& Workbook::pictures(int sheet) const {
    return sheetRef(sheet).pictures;
}

QString Workbook::readText() const {
    return sheetName(sheet());
}

int Workbook::setting(int id) const {
    if (!validSetting(id)) raise(380);
    // An allowed id that was never set reads as 0.
    return d_.settings.value(id, 0);
}

void Workbook::setSetting(int id, int value) {
    if (!validSetting(id)) raise(380);
    d_.settings.insert(id, value);
    emit settingsChanged();
}

void Workbook::readFile(const QString& path) {
    const QFileInfo info(path);
    // Raises 53 first for a missing path. Only a regular file that looks like an XLS file goes to
    // the XLS reader.
    if (!info.exists()) raise(53, QStringLiteral("File not found: %1").arg(path));
    // A device or a pipe is left to the book reader, which refuses it without waiting on it.
    BookData data = info.isFile() && looksLikeXls(path) ? readXls(path) : readVts(path);
    // The book is replaced only after a read succeeds, so a read that fails leaves the current
    // book unchanged.
    replaceData(std::move(data));
}

void Workbook::writeFile(const QString& path, int type) {
    switch (type) {
    case kFileWorkbook:
        writeVts(d_, path);
        return;
    // Both Excel types write the same XLSX output.
    case kFileExcel:
    case kFileExcelExport:
        writeXlsx(d_, path);
        return;
    default:
        raise(380, QStringLiteral("Unknown file type %1").arg(type));
    }
}

void Workbook::printPreview(QWidget* parent) {
    WorkbookPrinter(*this).preview(parent);
}

void Workbook::print(bool showDialog) {
    WorkbookPrinter(*this).print(showDialog);
}

} // namespace platform
