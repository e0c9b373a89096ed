#pragma once
// Whether a printed page's lines keep off its texts: the paper's book is printed twice more,
// once with its texts alone and once with its lines alone (texts in white, so every text still
// takes the room it takes on paper), and each text's ink on the first is looked at on the second.
// And whether each text of a paper stands whole where the cell painter puts it: not cut, not
// marked "###", not over another text, whatever the page set-up's switches say.
#include "support/page_pixels.h"

#include "platform/workbook/cell_paint.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace testing_support {

// Boxes (pixels) of the texts of `texts` (each a run of ink whose glyphs lie at most
// `gap` pixels apart) that a line of `lines` passes through. Both pages are of one size.
inline QList<QRect> textsCrossed(const QImage& texts, const QImage& lines, int gap = 3) {
    const int w = texts.width(), h = texts.height();
    std::vector<int> seen(std::size_t(w) * std::size_t(h), 0);
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    QList<QRect> crossed;
    std::vector<QPoint> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[at(x0, y0)] || !inked(texts, x0, y0)) continue;
            // One text: the ink reachable in steps of at most `gap` across and 2 down.
            QRect box(x0, y0, 1, 1);
            stack.assign(1, QPoint(x0, y0));
            seen[at(x0, y0)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (int y = std::max(0, p.y() - 2); y <= std::min(h - 1, p.y() + 2); ++y)
                    for (int x = std::max(0, p.x() - gap); x <= std::min(w - 1, p.x() + gap); ++x)
                        if (!seen[at(x, y)] && inked(texts, x, y)) {
                            seen[at(x, y)] = 1;
                            stack.emplace_back(x, y);
                        }
            }
            // Any mark of a line inside the text's box: a line through its ink. A line that only
            // touches its outermost pixels (a thick cell edge below a descender) is none.
            bool through = false;
            const QRect inner = box.adjusted(1, 1, -1, -1);
            for (int y = inner.top(); y <= inner.bottom() && !through; ++y)
                for (int x = inner.left(); x <= inner.right() && !through; ++x)
                    through = qGray(lines.pixel(x, y)) < 245;
            if (through) crossed << box;
        }
    return crossed;
}

// The paper's page 1 as printed, and the boxes of its texts that a line runs through.
struct PrintedLines {
    bool rendered = false; // all three pages were printed and rendered alike
    QImage page;
    QList<QRect> crossed;
    // The crossed texts' boxes, for a failure's message.
    QString where() const {
        QStringList boxes;
        for (const QRect& r : crossed)
            boxes << QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return QStringLiteral("lines through texts at ") + boxes.join(QStringLiteral(", "));
    }
};

inline PrintedLines linesThroughTexts(const platform::Workbook& paper, const QString& folder) {
    const auto printed = [&](const platform::BookData& data, const QString& name) {
        platform::Workbook copy;
        copy.replaceData(data);
        copy.setSheet(paper.sheet());
        const QString pdf = QDir(folder).filePath(name);
        platform::WorkbookPrinter(copy).printToPdf(pdf);
        return renderPage(pdf);
    };
    PrintedLines out;
    out.page = printed(paper.data(), QStringLiteral("page.pdf"));

    platform::BookData texts = paper.data();
    for (platform::CellStyle& s : texts.styles) {
        s.left = s.right = s.top = s.bottom = platform::BorderLine{};
        s.pattern = 0;
    }

    platform::BookData lines = paper.data();
    for (platform::CellStyle& s : lines.styles) {
        s.fontColour = QColor(255, 255, 255);
        s.pattern = 0;
    }
    const auto noPageTexts = [](platform::PageSetup& setup) { setup.header = setup.footer = QString(); };
    noPageTexts(lines.pageSetup);
    for (platform::Sheet& sheet : lines.sheets) {
        if (sheet.pageSetup) noPageTexts(*sheet.pageSetup);
        // Pictures stay where they are (they count to the printed range) but show nothing.
        for (platform::Picture& p : sheet.pictures) {
            p.kind = platform::PictureKind::Svg;
            p.source.reset();
            p.data =
                QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>");
        }
    }
    const QImage textPage = printed(texts, QStringLiteral("texts.pdf"));
    const QImage linePage = printed(lines, QStringLiteral("lines.pdf"));
    if (textPage.isNull() || linePage.isNull() || textPage.size() != linePage.size()) return out;
    out.rendered = !out.page.isNull();
    out.crossed = textsCrossed(textPage, linePage);
    return out;
}

// A paint device that keeps what is drawn as text: each line shown and its box.
class TextRecorder : public QPaintDevice {
  public:
    // The pieces drawn (a line comes in several where a font falls back for some letters).
    QString shown() const { return engine_.lines.join(QString()); }
    QRectF box() const { return engine_.box; }
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

  private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform) transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            lines << item.text();
            // A text drawn smaller comes through the painter's transform.
            box |= transform.mapRect(
                QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        }
        Type type() const override { return User; }
        QStringList lines;
        QRectF box;
        QTransform transform;
    };
    mutable Engine engine_;
};

struct Painted {
    QString shown; // what is drawn, every piece in order
    QRectF box;
};

// What the cell painter itself draws of a cell's text in the cell's box with the room it has,
// nothing clipped.
inline Painted painted(const platform::CellStyle& style, const QString& text, const QRectF& cell,
                       const QRectF& room, double unit) {
    TextRecorder device;
    QPainter p(&device);
    platform::paintCellText(p, style, text, cell, room, QRectF(-1e7, -1e7, 2e7, 2e7), unit);
    p.end();
    return {device.shown(), device.box()};
}

// Texts of the sheet that do not fit where the cell painter lets them run, or that run into
// each other: `unit` painter units per point, columnSize(c) the width of column c and rowSize(r)
// the height of row r in those units.
inline QStringList cutCellTexts(const platform::BookData& book, int sheetNo, int lastRow, int lastColumn,
                                double unit, const std::function<double(int)>& columnSize,
                                const std::function<double(int)>& rowSize) {
    const platform::Sheet& sheet = book.sheets.at(size_t(sheetNo - 1));
    std::vector<double> xs{0};
    for (int c = 1; c <= lastColumn; ++c)
        xs.push_back(xs.back() + columnSize(c));
    QStringList cut;
    QMap<int, QList<std::tuple<double, double, QString>>> boxes; // per row: left, right, text
    for (const auto& [key, cell] : sheet.cells) {
        const int r = platform::keyRow(key), c = platform::keyColumn(key);
        if (cell.text.isEmpty() || r > lastRow || c > lastColumn) continue;
        const platform::CellStyle& style = book.styles.at(cell.style);
        const auto cellAt = [&](int column) {
            const auto it = sheet.cells.find(platform::cellKey(r, column));
            if (it == sheet.cells.end()) return platform::RowCell{};
            return platform::RowCell{it->second.text, &book.styles.at(it->second.style)};
        };
        const auto [left, right] = platform::textExtent(
            style, cell.text, unit, c, 1, lastColumn, cellAt, [&](int k) { return xs[size_t(k - 1)]; },
            [&](int k) { return xs[size_t(k)]; });
        // Where the painter puts the text; a number it marks "###" is not shown whole.
        const QRectF cellBox(xs[size_t(c - 1)], 0, xs[size_t(c)] - xs[size_t(c - 1)], rowSize(r));
        const QRectF room(left, 0, right - left, rowSize(r));
        const Painted drawn = painted(style, cell.text, cellBox, room, unit);
        const QRectF box = drawn.box;
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const bool whole = letters(drawn.shown) == letters(cell.text);
        const bool fitsAcross = box.left() >= left - 0.01 && box.right() <= right + 0.01;
        const bool fitsDown = box.top() >= -0.01 && box.bottom() <= rowSize(r) + 0.01;
        if (!whole || !fitsAcross || !fitsDown)
            cut << QStringLiteral("(%1,%2) \"%3\"").arg(r).arg(c).arg(cell.text);
        boxes[r].append({box.left(), box.right(), cell.text});
    }
    for (auto& row : boxes) {
        std::sort(row.begin(), row.end());
        for (qsizetype i = 1; i < row.size(); ++i)
            if (std::get<0>(row[i]) < std::get<1>(row[i - 1]) - 0.01)
                cut << QStringLiteral("\"%1\" runs into \"%2\"")
                           .arg(std::get<2>(row[i - 1]), std::get<2>(row[i]));
    }
    return cut;
}

// The texts of a paper that are cut or run into each other there; the printed range's last row
// and column come back too.
inline QStringList cutOnPaper(const platform::Workbook& b, int& lastRow, int& lastColumn) {
    const platform::Sheet& sheet = b.data().sheets.at(size_t(b.sheet() - 1));
    const auto area = platform::parseRangeText(b.pageSetup().print_area);
    lastRow = area ? area->row2 : sheet.lastRow > 0 ? sheet.lastRow : platform::usedLastRow(sheet);
    lastColumn = area                   ? area->column2
                 : sheet.lastColumn > 0 ? sheet.lastColumn
                                        : platform::usedLastColumn(sheet);
    const double scale =
        b.pageSetup().page_measure > 0 && b.pageSetup().page_measure < 1 ? b.pageSetup().page_measure : 1.0;
    return cutCellTexts(
        b.data(), b.sheet(), lastRow, lastColumn, scale,
        [&](int c) { return platform::columnWidthPixels(platform::columnWidthOf(sheet, c)) * 0.75 * scale; },
        [&](int r) { return platform::rowHeightOf(sheet, r) / 20.0 * scale; });
}

} // namespace testing_support
