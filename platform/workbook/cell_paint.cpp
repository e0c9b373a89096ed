/*
 * Paints worksheet cells with a QPainter: fonts sized from points through `unit`, pattern fills,
 * texts and borders. Text is placed in two steps. textExtent (through extentOf) decides how far a
 * text may run on over empty cells of its row, stopping where a neighbour's text needs room.
 * paintCellText then draws the text inside that room, scaling it down or replacing a number with
 * "#" marks when it is too wide. CellPainter::paint walks a block of cells in three passes, fills
 * then texts then borders, so run-on text lies over its neighbours' fills and lines are drawn on
 * top of both.
 */
#include "platform/workbook/cell_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace platform {

// Pixel size is the point size times unit, rounded and at least 1: 10 pt at a unit of 1.333 gives
// 13 px.
QFont cellFont(const CellStyle& s, double unit) {
    QFont f(s.fontName);
    f.setPixelSize(std::max(1, int(std::lround(s.fontSize * unit))));
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    return f;
}

bool looksNumeric(const QString& text) {
    // Accepts an optional sign, digits with an optional point or a leading point, and an optional
    // exponent, with spaces around: "-1.5e3" and " .5 " match, "1,000", "12%" and "" do not. It is
    // static so the pattern is compiled once.
    static const QRegularExpression re(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$)"));
    return re.match(text).hasMatch();
}

void paintCellFill(QPainter& p, const CellStyle& s, const QRectF& cell) {
    // A pattern of 0 or below means no fill; 1 is a solid fill in the foreground colour.
    if (s.pattern <= 0) return;
    if (s.pattern == 1) {
        p.fillRect(cell, s.patternForeground);
        return;
    }
    // Hatched fills: the background colour under a pattern in the foreground colour.
    static const Qt::BrushStyle hatches[] = {Qt::Dense4Pattern, Qt::Dense6Pattern, Qt::Dense2Pattern,
                                             Qt::HorPattern,    Qt::VerPattern,    Qt::BDiagPattern,
                                             Qt::FDiagPattern,  Qt::CrossPattern,  Qt::DiagCrossPattern};
    p.fillRect(cell, s.patternBackground);
    // Patterns from 2 pick a hatch cyclically: 2 gives Dense4Pattern, 10 DiagCrossPattern, and 11
    // starts over at Dense4Pattern.
    p.fillRect(cell, QBrush(s.patternForeground, hatches[(s.pattern - 2) % 9]));
}

namespace {

// The widest line of a text.
double textWidth(const QString& text, const QFont& font) {
    // Splitting on newlines makes a multi-line text as wide as its widest line, not as its whole
    // string.
    const QFontMetricsF fm(font);
    double width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// The alignment a text takes: 1 left, 2 centre, 3 right.
int alignmentOf(const CellStyle& s, const QString& text) {
    // An explicit alignment wins; general alignment (0) sends numeric texts right and all others
    // left.
    return s.horizontalAlignment != 0 ? s.horizontalAlignment : looksNumeric(text) ? 3 : 1;
}

// The extent of a text. Its run-on to the right stops where the next text of the row begins on
// its left; asked `asNeighbour`, that beginning is what comes back on the left.
std::pair<double, double> extentOf(const CellStyle& s, const QString& text, double unit, int column,
                                   int first, int last, const std::function<RowCell(int)>& cellAt,
                                   const std::function<double(int)>& left,
                                   const std::function<double(int)>& right, bool asNeighbour) {
    double l = left(column), r = right(column);
    // A centred number would spread over both neighbours and under the table's lines.
    const bool number = looksNumeric(text) && (s.horizontalAlignment == 0 || s.horizontalAlignment == 2);
    if (text.isEmpty() || s.wrapText || number) return {l, r};
    const int h = alignmentOf(s, text);
    // Adds 1.5 points of padding on each side, as paintCellText leaves, plus one pixel for
    // rounding. At unit 1, a text 50 wide needs 54, so it stays in a cell at least 54 wide.
    const double width = textWidth(text, cellFont(s, unit)) + 3.0 * unit + 1.0; // padding, rounding
    if (width <= r - l) return {l, r};
    // Where the text would reach when nothing stopped it; the text stays aligned in its own cell.
    double needLeft = l, needRight = r;
    if (h == 1)
        needRight = l + width;
    else if (h == 3)
        needLeft = r - width;
    else {
        const double centre = (l + r) / 2;
        needLeft = centre - width / 2;
        needRight = centre + width / 2;
    }
    const auto empty = [&](int c) { return cellAt(c).text.isEmpty(); };
    // Takes in empty columns to the left one at a time while more room is needed, never past
    // `first`; for a left-aligned text needLeft equals l, so this does nothing.
    for (int c = column; l > needLeft && c > first && empty(c - 1);)
        l = left(--c);
    // As a neighbour, only the left reach matters: the needed left edge, limited by how far the
    // empty cells allowed. The recursive call returns here, so recursion never goes deeper than
    // one level.
    if (asNeighbour) return {std::max(l, needLeft), r};
    if (r >= needRight) return {l, r};
    // Finds the first non-empty cell to the right in the block; everything before it is free to
    // run over.
    int next = column + 1;
    while (next <= last && empty(next))
        ++next;
    double stop = right(last);
    if (next <= last) {
        const RowCell n = cellAt(next);
        // That neighbour's left reach becomes the stop. Its own style is used when it has one and
        // this text's style otherwise. Example: a right-aligned label in column 240..280 needing
        // 20 to its left over an empty 200..240 gives a stop of 220.
        stop = extentOf(n.style ? *n.style : s, n.text, unit, next, first, last, cellAt, left, right, true)
                   .first;
    }
    // Widens into empty columns but never past the stop, so the right edge can end mid-column
    // where the neighbour's text begins; with the stop at 220, a text needing up to 235 ends at
    // 220.
    for (int c = column; r < needRight && r < stop && c < last && empty(c + 1);)
        r = std::min(right(++c), stop);
    return {l, r};
}

} // namespace

std::pair<double, double> textExtent(const CellStyle& s, const QString& text, double unit, int column,
                                     int first, int last, const std::function<RowCell(int)>& cellAt,
                                     const std::function<double(int)>& left,
                                     const std::function<double(int)>& right) {
    return extentOf(s, text, unit, column, first, last, cellAt, left, right, false);
}

// The mark count is the room less both paddings, divided by the width of "#", and at least one: a
// room of 40 with padding 2 and a "#" 7 wide gives 5 marks.
QString numberAsShown(const QString& number, const QFontMetricsF& fm, double room, double pad) {
    // It may reach into the padding on its far side, not past the edge.
    if (fm.horizontalAdvance(number) + pad <= room) return number;
    const double mark = fm.horizontalAdvance(QLatin1Char('#'));
    return QString(std::max(1, int((room - 2 * pad) / mark)), QLatin1Char('#'));
}

void paintCellText(QPainter& p, const CellStyle& s, const QString& text, const QRectF& cell,
                   const QRectF& room, const QRectF& clip, double unit) {
    if (text.isEmpty()) return;
    const int h = alignmentOf(s, text);
    // Horizontal 1, 2 and 3 map to left, centre and right; vertical 0 is top, 1 centre and
    // anything else bottom.
    Qt::Alignment align = h == 2 ? Qt::AlignHCenter : h == 3 ? Qt::AlignRight : Qt::AlignLeft;
    align |= s.verticalAlignment == 0   ? Qt::AlignTop
             : s.verticalAlignment == 1 ? Qt::AlignVCenter
                                        : Qt::AlignBottom;
    const double pad = 1.5 * unit;
    const QFont font = cellFont(s, unit);
    QString shown = text;
    QRectF box = cell.adjusted(pad, 0, -pad, 0);
    double shrink = 1;
    if (!s.wrapText) {
        // Like a number, any text may reach into the padding on its far side.
        const double width = textWidth(text, font);
        // A centred text wider than its cell but fitting its room gets a box of its own width,
        // centred on the cell and then pushed inside the room. With a cell centre of 120, width
        // 60, room 100..200 and pad 1.5, x = max(101.5, min(90, 138.5)) = 101.5.
        if (width + pad <= room.width() && h == 2 && width > box.width()) {
            // Centred on its cell, but moved inside its room where a neighbour stops one side.
            const double x = std::max(room.left() + pad,
                                      std::min(box.center().x() - width / 2, room.right() - pad - width));
            box = QRectF(x, box.top(), width, box.height());
        } else if (width + pad > room.width()) {
            constexpr double kSmallestNumber = 0.5; // below it a number is not read, but guessed
            // Too wide for the room: the text is scaled so it fits the room less both paddings. A
            // text 100 wide in a room of 40 with pad 2 gets a shrink of 0.36.
            shrink = std::max(0.0, room.width() - 2 * pad) / width;
            box = room.adjusted(pad, 0, -pad, 0);
            // A number needing less than half its size, such as that 0.36, is drawn at full size
            // in its own cell as "#" marks instead.
            if (looksNumeric(text) && shrink < kSmallestNumber) {
                shown = numberAsShown(text, QFontMetricsF(font), cell.width(), pad);
                shrink = 1;
                box = cell.adjusted(pad, 0, -pad, 0);
            }
        }
    }
    // Save and restore keep this cell's clip, font, pen and transform from reaching the next cell
    // drawn.
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(s.fontColour);
    // Unwrapped text is not clipped to its box, only to `clip`, so it can reach into the padding;
    // wrapped text breaks within the box instead.
    const int flags = int(align) | (s.wrapText ? Qt::TextWordWrap : Qt::TextDontClip);
    // The rectangle is enlarged by 1/shrink before scaling, so after scaling it covers the box
    // exactly. A shrink of 0 (a room no wider than its padding) draws nothing.
    if (shrink < 1 && shrink > 0) {
        // Smaller in both directions, filling the room's width.
        p.translate(box.topLeft());
        p.scale(shrink, shrink);
        p.drawText(QRectF(0, 0, box.width() / shrink, box.height() / shrink), flags, shown);
    } else if (shrink > 0) {
        p.drawText(box, flags, shown);
    }
    p.restore();
}

void paintCellBorders(QPainter& p, const CellStyle& s, const QRectF& r, double unit) {
    // Style 0 or below draws no line; unlisted styles draw a thin solid line. Square caps close
    // the corners where two sides meet.
    auto line = [&](const BorderLine& b, QPointF a, QPointF z) {
        if (b.style <= 0) return;
        QPen pen(b.colour);
        pen.setCapStyle(Qt::SquareCap);
        switch (b.style) {
        case 2:
            pen.setWidthF(1.0 * unit);
            break;
        case 3:
            pen.setWidthF(0.5 * unit);
            pen.setStyle(Qt::DashLine);
            break;
        case 4:
            pen.setWidthF(0.5 * unit);
            pen.setStyle(Qt::DotLine);
            break;
        case 5:
        case 6:
            pen.setWidthF(1.5 * unit);
            break;
        case 7:
            pen.setWidthF(0.25 * unit);
            break;
        case 8:
        case 10:
        case 12:
            pen.setWidthF(1.0 * unit);
            pen.setStyle(Qt::DashLine);
            break;
        case 9:
        case 11:
        case 13:
            pen.setWidthF(0.5 * unit);
            pen.setStyle(Qt::DashDotLine);
            break;
        default:
            pen.setWidthF(0.5 * unit);
            break;
        }
        p.setPen(pen);
        p.drawLine(a, z);
    };
    // Each side is drawn from the corners of the cell's rectangle, so neighbouring cells' lines
    // fall on the same edge.
    line(s.left, r.topLeft(), r.bottomLeft());
    line(s.right, r.topRight(), r.bottomRight());
    line(s.top, r.topLeft(), r.topRight());
    line(s.bottom, r.bottomLeft(), r.bottomRight());
}

void CellPainter::paint(QPainter& p, int c1, int c2, int r1, int r2, const QPointF& o,
                        const std::vector<double>& xs, const std::vector<double>& ys) const {
    // Cell rectangles come from the edge tables indexed from c1 and r1, offset by the origin; a
    // cell's width is the difference of two consecutive entries.
    auto rect = [&](int r, int c) {
        return QRectF(o.x() + xs[size_t(c - c1)], o.y() + ys[size_t(r - r1)],
                      xs[size_t(c - c1 + 1)] - xs[size_t(c - c1)],
                      ys[size_t(r - r1 + 1)] - ys[size_t(r - r1)]);
    };
    auto cellsOf = [&](int r) {
        // A row's cells from c1 to c2 are taken as one key range of the ordered cell map.
        return std::make_pair(sheet_.cells.lower_bound(cellKey(r, c1)),
                              sheet_.cells.upper_bound(cellKey(r, c2)));
    };
    for (int r = r1; r <= r2; ++r)
        for (auto [it, end] = cellsOf(r); it != end; ++it)
            paintCellFill(p, book_.styles[it->second.style], rect(r, keyColumn(it->first)));
    for (int r = r1; r <= r2; ++r) {
        for (auto [it, end] = cellsOf(r); it != end; ++it) {
            if (it->second.text.isEmpty()) continue;
            const int c = keyColumn(it->first);
            const CellStyle& style = book_.styles[it->second.style];
            // Gives the neighbours' texts and styles to textExtent, with a style-less RowCell
            // where the row has no cell.
            const auto cellAt = [&](int column) {
                const auto found = sheet_.cells.find(cellKey(r, column));
                if (found == sheet_.cells.end()) return RowCell{};
                return RowCell{found->second.text, &book_.styles[found->second.style]};
            };
            const auto [left, right] = textExtent(
                style, it->second.text, unit_, c, c1, c2, cellAt,
                [&](int column) { return rect(r, column).left(); },
                [&](int column) { return rect(r, column).right(); });
            // The room keeps the cell's height and takes the run-on horizontal edges; it is also
            // the clip, so the text cannot be drawn beyond what textExtent allowed.
            QRectF room = rect(r, c);
            room.setLeft(left);
            room.setRight(right);
            paintCellText(p, style, it->second.text, rect(r, c), room, room, unit_);
        }
    }
    for (int r = r1; r <= r2; ++r)
        for (auto [it, end] = cellsOf(r); it != end; ++it)
            paintCellBorders(p, book_.styles[it->second.style], rect(r, keyColumn(it->first)), unit_);
}

} // namespace platform
