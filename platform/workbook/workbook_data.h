#pragma once
#include <QImage>
#include <memory>
// Plain data of a workbook, shared by the model, the file codecs, the view and the printer.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QString>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace platform {

// Border positions of a cell format, indexed -2 .. 3 (array index = position + 2).
enum BorderPosition {
    kBorderInsideVertical = -2,
    kBorderInsideHorizontal = -1,
    kBorderLeft = 0,
    kBorderRight = 1,
    kBorderTop = 2,
    kBorderBottom = 3,
};
constexpr int kBorderCount = 6;

// Border styles follow the spreadsheet numbering: 0 none, 1 thin, 2 medium, 3 dashed,
// 4 dotted, 5 thick, 6 double, 7 hair, 8 .. 13 medium and slanted dashes.
constexpr int kMaxBorderStyle = 13;

struct BorderLine {
    int style = 0;
    QColor colour = QColor(0, 0, 0);
    bool operator==(const BorderLine&) const = default;
};

// Horizontal alignment: 0 general, 1 left, 2 centre, 3 right. Vertical: 0 top, 1 centre, 2 bottom.
struct CellStyle {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor fontColour = QColor(0, 0, 0);
    int pattern = 0; // fill pattern: 0 none, 1 solid, 2.. hatches; the "print value"
    QColor patternForeground = QColor(255, 255, 255);
    QColor patternBackground = QColor(255, 255, 255);
    int horizontalAlignment = 0;
    int verticalAlignment = 2;
    bool wrapText = false;
    QString numberFormat = QStringLiteral("General");
    BorderLine left, right, top, bottom;
    bool operator==(const CellStyle&) const = default;
};

size_t qHash(const CellStyle& style, size_t seed = 0);

struct Cell {
    QString text;
    quint32 style = 0; // index into BookData::styles; 0 is the default style
};

enum class PictureKind { Svg, Png };

// An SVG picture drawn only when it is needed: the document on the first save,
// print or export, an image of it for the screen. Both are made once and kept.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual QByteArray svg() const = 0;
    // The picture stretched over an image of that many pixels, as its SVG looks.
    virtual QImage image(const QSize& size) const = 0;
};

// A picture over a cell rectangle: x counts columns and y rows from the sheet's top-left
// corner (0, 0), fractions allowed; x2 > x1 and y2 > y1.
struct Picture {
    int id = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PictureKind kind = PictureKind::Svg;
    QByteArray data;                             // SVG document or PNG image; empty while source draws it
    std::shared_ptr<const PictureSource> source; // an SVG picture not yet drawn
    QByteArray bytes() const { return source ? source->svg() : data; }
};

struct CellRange {
    int row1 = 1, column1 = 1, row2 = 1, column2 = 1;
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= column1 && c <= column2; }
    int rows() const { return row2 - row1 + 1; }
    int columns() const { return column2 - column1 + 1; }
    bool operator==(const CellRange&) const = default;
};

inline quint64 cellKey(int row, int column) {
    return (quint64(quint32(row)) << 32) | quint32(column);
}
inline int keyRow(quint64 key) {
    return int(key >> 32);
}
inline int keyColumn(quint64 key) {
    return int(key & 0xffffffffu);
}

// Page set-up. Members keep the names the windows use. Their effect on paper:
// page_flag centres the print horizontally, page_switch_a vertically; page_switch_b
// prints in grey tones; page_switch_c, the grid switch, is kept and saved but puts nothing
// on paper: a grid would cross every text, so paper shows the sheet's own lines only,
// whichever way a window leaves the switch; page_measure is the scale
// (1.0 = 100 %; an enlargement of a print area that fits one page at 100 % stops where it
// still fits that page). Paper: kPaperA3 or kPaperA4. Each sheet prints with its own set-up.
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperA4 = 9;
struct PageSetup {
    bool page_flag = false;
    bool page_switch_a = false;
    int paper = kPaperA4;
    double page_measure = 1.0;
    QString header;
    QString footer;
    bool page_switch_b = false;
    bool page_switch_c = false;
    QString print_area;
    bool operator==(const PageSetup&) const = default;
};

// The cells of a sheet, ordered by row, then column. It keeps a count of the cells of each
// column, so the used extent is known at once after any change instead of by a scan of every
// cell (views ask for it on each cell write).
class CellMap {
  public:
    using Map = std::map<quint64, Cell>;
    using key_type = Map::key_type;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using size_type = Map::size_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;
    using reverse_iterator = Map::reverse_iterator;
    using const_reverse_iterator = Map::const_reverse_iterator;

    iterator begin() { return cells_.begin(); }
    iterator end() { return cells_.end(); }
    const_iterator begin() const { return cells_.begin(); }
    const_iterator end() const { return cells_.end(); }
    const_iterator cbegin() const { return cells_.cbegin(); }
    const_iterator cend() const { return cells_.cend(); }
    reverse_iterator rbegin() { return cells_.rbegin(); }
    reverse_iterator rend() { return cells_.rend(); }
    const_reverse_iterator rbegin() const { return cells_.rbegin(); }
    const_reverse_iterator rend() const { return cells_.rend(); }

    bool empty() const { return cells_.empty(); }
    size_type size() const { return cells_.size(); }
    iterator find(quint64 key) { return cells_.find(key); }
    const_iterator find(quint64 key) const { return cells_.find(key); }
    iterator lower_bound(quint64 key) { return cells_.lower_bound(key); }
    const_iterator lower_bound(quint64 key) const { return cells_.lower_bound(key); }
    iterator upper_bound(quint64 key) { return cells_.upper_bound(key); }
    const_iterator upper_bound(quint64 key) const { return cells_.upper_bound(key); }
    size_type count(quint64 key) const { return cells_.count(key); }
    bool contains(quint64 key) const { return cells_.contains(key); }

    std::pair<iterator, bool> emplace(quint64 key, Cell cell) {
        auto r = cells_.emplace(key, std::move(cell));
        if (r.second) added(key);
        return r;
    }
    iterator emplace_hint(const_iterator hint, quint64 key, Cell cell) {
        const size_type before = cells_.size();
        auto it = cells_.emplace_hint(hint, key, std::move(cell));
        if (cells_.size() != before) added(key);
        return it;
    }
    std::pair<iterator, bool> insert_or_assign(quint64 key, Cell cell) {
        auto r = cells_.insert_or_assign(key, std::move(cell));
        if (r.second) added(key);
        return r;
    }
    iterator insert_or_assign(const_iterator hint, quint64 key, Cell cell) {
        const size_type before = cells_.size();
        auto it = cells_.insert_or_assign(hint, key, std::move(cell));
        if (cells_.size() != before) added(key);
        return it;
    }
    Cell& operator[](quint64 key) {
        auto [it, inserted] = cells_.try_emplace(key);
        if (inserted) added(key);
        return it->second;
    }

    iterator erase(iterator it) { return erase(const_iterator(it)); }
    iterator erase(const_iterator it) {
        removed(it->first);
        return cells_.erase(it);
    }
    iterator erase(const_iterator first, const_iterator last) {
        for (auto it = first; it != last; ++it)
            removed(it->first);
        return cells_.erase(first, last);
    }
    size_type erase(quint64 key) {
        const auto it = cells_.find(key);
        if (it == cells_.end()) return 0;
        erase(it);
        return 1;
    }
    void clear() {
        cells_.clear();
        columnCounts_.clear();
    }

    // Used extent (0 when empty).
    int lastRow() const;
    int lastColumn() const { return columnCounts_.empty() ? 0 : std::max(0, columnCounts_.rbegin()->first); }

  private:
    void added(quint64 key);
    void removed(quint64 key);

    Map cells_;
    std::map<int, int> columnCounts_; // column -> cells in it; only columns that have some
};

struct Sheet {
    QString name;
    CellMap cells;
    QHash<int, int> columnWidths; // column -> width; absent = default
    QHash<int, int> rowHeights;   // row -> height; absent = default
    QHash<int, QString> rowHeadings;
    int lastRow = 0; // display extent; 0 = the used extent
    int lastColumn = 0;
    CellRange selection;
    int activeRow = 1, activeColumn = 1;
    std::vector<Picture> pictures;
    std::optional<PageSetup> pageSetup; // absent: the book's
};

struct BookData {
    std::vector<Sheet> sheets;        // at least one
    std::vector<CellStyle> styles{1}; // styles[0] is the default
    PageSetup pageSetup;              // of sheets without their own (new sheets, files of version 1)
    QMap<int, int> settings{{21, 1}, {22, 1}, {24, 1}, {72, 1}, {110, 1}};
    int selectedSheet = 1;
    int nextPictureId = 1;
    int selectedPicture = 0; // id, 0 = none
};

// Column widths are in 1/256 of the default digit width, row heights in twips.
constexpr int kDefaultColumnWidth = 2304;
constexpr int kDefaultRowHeight = 255;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxSize = 32767; // widths and heights are 16-bit signed values

// Pixel sizes on screen (96 dpi): a digit of the default font is 7 pixels wide; 15 twips per pixel.
inline double columnWidthPixels(int width) {
    return width * 7.0 / 256.0;
}
inline double rowHeightPixels(int height) {
    return height / 15.0;
}

inline int columnWidthOf(const Sheet& s, int column) {
    return s.columnWidths.value(column, kDefaultColumnWidth);
}
inline const PageSetup& pageSetupOf(const BookData& b, const Sheet& s) {
    return s.pageSetup ? *s.pageSetup : b.pageSetup;
}
inline int rowHeightOf(const Sheet& s, int row) {
    return s.rowHeights.value(row, kDefaultRowHeight);
}

// Used extent of a sheet (0 when empty).
int usedLastRow(const Sheet& s);
int usedLastColumn(const Sheet& s);

// "$a$1:$o$30", "A1:O30", "b2" -> range; nullopt when the text is not a range.
std::optional<CellRange> parseRangeText(const QString& text);

} // namespace platform
