/*
 * Prints the selected sheet of a workbook under that sheet's page set-up. The constructor settles
 * the scale, `layoutAt` splits the print area into groups of columns and rows that each fit the
 * printable room, and `paint` draws one page per pair of groups: cells through `CellPainter`,
 * pictures clipped to the page's block, and header and footer texts built by `expandPageText` and
 * drawn by `drawRuns`. `print`, `preview` and `printToPdf` each set up a `QPrinter` with
 * `setUpPrinter` and then call `paint`. Failures raise `RuntimeError` with code 482 for printer
 * errors.
 */
#include "platform/workbook/workbook_printer.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"
#include "platform/workbook/cell_paint.h"
#include "platform/workbook/picture_render.h"
#include "platform/workbook/workbook.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cmath>

namespace platform {

namespace {

// All lengths are in points, because `paint` scales the painter by dpi/72 so that one painter unit
// is one point on paper.
constexpr double kMarginLeft = 50, kMarginRight = 50, kMarginTop = 54, kMarginBottom = 54; // points
// The header box runs from 22 points below the paper's top edge down to the top margin, so it is
// 32 points tall.
constexpr double kHeaderOffset = 22; // header and footer distance from the paper's edge

QFont defaultPageFont() {
    return QFont(QStringLiteral("Arial"), 10);
}

// Measures every run first to get the total width and the largest ascent and descent. It then
// picks the start x from the alignment and draws the runs one after another on a shared baseline.
// For a top box the baseline sits one ascent below the box's top; for a bottom box it sits one
// descent above the box's bottom. Text wider than the box is not clipped.
void drawRuns(QPainter& p, const std::vector<PageTextRun>& runs, const QRectF& box, Qt::Alignment align,
              bool top) {
    double width = 0, ascent = 0, descent = 0;
    // Painter units are points here, so fonts are sized in units, not in the device's points.
    std::vector<PageTextRun> sized = runs;
    // A 10-point run gets a pixel size of 10, which is 10 points on paper once the painter is
    // scaled. The size is never below 1.
    for (auto& run : sized)
        run.font.setPixelSize(std::max(1, int(std::lround(run.font.pointSizeF()))));
    for (const auto& run : sized) {
        const QFontMetricsF fm(run.font, p.device());
        width += fm.horizontalAdvance(run.text);
        ascent = std::max(ascent, fm.ascent());
        descent = std::max(descent, fm.descent());
    }
    double x = box.left();
    if (align & Qt::AlignHCenter) x = box.center().x() - width / 2;
    if (align & Qt::AlignRight) x = box.right() - width;
    const double baseline = top ? box.top() + ascent : box.bottom() - descent;
    for (const auto& run : sized) {
        p.setFont(run.font);
        p.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(run.font, p.device()).horizontalAdvance(run.text);
    }
}

} // namespace

// Joins the runs of each section, then joins the non-empty sections with one space: a left "Page
// 1", an empty centre and a right "Sheet1" give "Page 1 Sheet1".
QString PageText::plain() const {
    auto join = [](const std::vector<PageTextRun>& runs) {
        QString s;
        for (const auto& r : runs)
            s += r.text;
        return s;
    };
    QStringList parts;
    for (const auto* section : {&left, &centre, &right})
        if (const QString s = join(*section); !s.isEmpty()) parts << s;
    return parts.join(QLatin1Char(' '));
}

// Text before any section code goes to the centre section. Bold, italic, underline, family and
// size codes change the font only for the text that follows them. Consecutive text in the same
// font is merged into one run.
PageText expandPageText(const QString& text, int page, int pages, const QString& sheetName,
                        const QDateTime& now) {
    PageText out;
    std::vector<PageTextRun>* section = &out.centre;
    QFont font = defaultPageFont();
    auto add = [&](const QString& s) {
        if (s.isEmpty()) return;
        if (!section->empty() && section->back().font == font)
            section->back().text += s;
        else
            section->push_back({s, font});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A single `&` as the last character is kept as plain text.
        if (ch != QLatin1Char('&') || i + 1 >= text.size()) {
            add(QString(ch));
            continue;
        }
        const QChar code = text[++i];
        // Codes are matched without regard to case, so `&p` works like `&P`.
        switch (code.toUpper().unicode()) {
        case '&':
            add(QStringLiteral("&"));
            break;
        case 'L':
            section = &out.left;
            break;
        case 'C':
            section = &out.centre;
            break;
        case 'R':
            section = &out.right;
            break;
        case 'P':
            add(QString::number(page));
            break;
        case 'N':
            add(QString::number(pages));
            break;
        case 'D':
            add(now.toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case 'T':
            add(now.toString(QStringLiteral("hh:mm:ss")));
            break;
        case 'A':
            add(sheetName);
            break;
        case 'F':
            break; // the book keeps no file name
        case 'B':
            font.setBold(!font.bold());
            break;
        case 'I':
            font.setItalic(!font.italic());
            break;
        case 'U':
            font.setUnderline(!font.underline());
            break;
        // In `&"family,style"`, only the part before the comma is used as the font family. When
        // the closing quote is missing, the rest of the text is dropped.
        case '"': {
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) {
                i = text.size();
                break;
            }
            const QString family = text.mid(i + 1, end - i - 1).section(QLatin1Char(','), 0, 0).trimmed();
            if (!family.isEmpty()) font.setFamily(family);
            i = end;
            break;
        }
        default:
            // At most three digits are read as a size: `&14Title` prints "Title" at 14 points,
            // while `&1234` sets size 123 and prints "4". A size of 0 leaves the font as it is.
            if (code.isDigit()) {
                qsizetype j = i;
                while (j < text.size() && j < i + 3 && text[j].isDigit())
                    ++j;
                const int size = text.mid(i, j - i).toInt();
                if (size > 0) font.setPointSize(size);
                i = j - 1;
            } else {
                // An unknown code is printed literally, together with its `&`.
                add(QString(QLatin1Char('&')) + code);
            }
        }
    }
    return out;
}

WorkbookPrinter::WorkbookPrinter(const Workbook& book)
    : d_(book.data()), sheet_(book.data().sheets[size_t(book.sheet() - 1)]), setup_(pageSetupOf(d_, sheet_)) {
    // An enlargement fills the page: a print area that fits one page at 100 % is enlarged by the
    // page measure at most as far as it still fits that page (a curve page enlarged for A3 or A4
    // stays one page). Larger print areas take the page measure as it is.
    scale_ = setup_.page_measure;
    // A page measure of 1.0 or less is used as it is, with no fitting.
    if (scale_ <= 1.0) return;
    auto onePage = [this](double s) {
        const Layout l = layoutAt(s);
        return l.columnGroups.size() == 1 && l.rowGroups.size() == 1;
    };
    // The page measure is kept as given when the area still fits one page at that measure, or when
    // the area does not fit one page even at 100 %.
    if (onePage(scale_) || !onePage(1.0)) return;
    // The loop keeps `lo` at a scale that fits one page and `hi` at one that does not. It stops
    // after 30 halvings or when the gap is under 1e-4. For example, with a measure of 2.0 and an
    // area that fits up to about 1.5, `scale_` ends just below 1.5.
    double lo = 1.0, hi = scale_; // pages only grow with the scale: bisect for the largest that fits
    for (int i = 0; i < 30 && hi - lo > 1e-4; ++i) {
        const double mid = (lo + hi) / 2;
        (onePage(mid) ? lo : hi) = mid;
    }
    scale_ = lo;
}

// Converts 1/256 digit units to screen pixels (×7/256), then pixels to points (×0.75 at 96 dpi),
// then applies the scale: the default 2304 gives 63 pixels, which is 47.25 points at scale 1.
double WorkbookPrinter::columnPoints(int column) const {
    return columnWidthPixels(columnWidthOf(sheet_, column)) * 0.75 * scale_;
}

// Twips divided by 20 give points: the default height of 255 gives 12.75 points.
double WorkbookPrinter::rowPoints(int row) const {
    return rowHeightOf(sheet_, row) / 20.0 * scale_;
}

WorkbookPrinter::Layout WorkbookPrinter::layout() const {
    return layoutAt(scale_);
}

WorkbookPrinter::Layout WorkbookPrinter::layoutAt(double scale) const {
    Layout l;
    const QSizeF paper = pageSizeOf(setup_.paper).size(QPageSize::Point);
    l.paperWidth = paper.width();
    l.paperHeight = paper.height();
    // When the print area text is not a range, the area is the sheet's set extent, or else its
    // used extent, and at least 1 by 1.
    if (const auto area = parseRangeText(setup_.print_area)) {
        l.area = *area;
    } else {
        l.area = {1, 1, std::max(1, sheet_.lastRow > 0 ? sheet_.lastRow : usedLastRow(sheet_)),
                  std::max(1, sheet_.lastColumn > 0 ? sheet_.lastColumn : usedLastColumn(sheet_))};
        // Pictures belong to the used range too.
        for (const Picture& p : sheet_.pictures) {
            // Pictures stretch the area to the cell holding their far edge: a picture ending at x2
            // = 4.5 makes column 5 part of the area.
            l.area.row2 = std::max(l.area.row2, int(std::ceil(p.y2)));
            l.area.column2 = std::max(l.area.column2, int(std::ceil(p.x2)));
        }
    }
    // Fills each group greedily until the next item would overflow the room. An item larger than
    // the room on its own still forms a group of one, because of the `i > start` test. For
    // example, A4 leaves about 495 points of width, so default columns of 47.25 points go ten to a
    // page.
    auto split = [](int first, int last, double room, auto size) {
        std::vector<std::pair<int, int>> groups;
        int start = first;
        double used = 0;
        for (int i = first; i <= last; ++i) {
            const double s = size(i);
            if (i > start && used + s > room) {
                groups.emplace_back(start, i - 1);
                start = i;
                used = 0;
            }
            used += s;
        }
        groups.emplace_back(start, last);
        return groups;
    };
    l.columnGroups = split(l.area.column1, l.area.column2, l.paperWidth - kMarginLeft - kMarginRight,
                           [&](int c) { return columnWidthPixels(columnWidthOf(sheet_, c)) * 0.75 * scale; });
    l.rowGroups = split(l.area.row1, l.area.row2, l.paperHeight - kMarginTop - kMarginBottom,
                        [&](int r) { return rowHeightOf(sheet_, r) / 20.0 * scale; });
    return l;
}

// The page count is the number of column groups times the number of row groups.
int WorkbookPrinter::pageCount() const {
    const Layout l = layout();
    return int(l.columnGroups.size() * l.rowGroups.size());
}

// Any paper number other than A3 maps to A4.
QPageSize pageSizeOf(int paper) {
    return QPageSize(paper == kPaperA3 ? QPageSize::A3 : QPageSize::A4);
}

// Paper sizes other than A3 and A4 map to whichever of the two is nearer in area, with a tie going
// to A4. Letter, at about 60,300 mm², is nearer to A4 (about 62,400 mm²) than to A3, so it maps to
// A4.
int paperOf(const QPrinter& printer) {
    const QPageSize chosen = printer.pageLayout().pageSize();
    if (chosen.id() == QPageSize::A3) return kPaperA3;
    if (chosen.id() == QPageSize::A4) return kPaperA4;
    const auto area = [](const QPageSize& page) {
        const QSizeF s = page.size(QPageSize::Millimeter);
        return s.width() * s.height();
    };
    const double a = area(chosen);
    return std::abs(a - area(pageSizeOf(kPaperA3))) < std::abs(a - area(pageSizeOf(kPaperA4))) ? kPaperA3
                                                                                               : kPaperA4;
}

// Full-page mode with zero margins leaves the margin constants as the only margins. The
// orientation is always portrait, and `page_switch_b` chooses greyscale.
void WorkbookPrinter::setUpPrinter(QPrinter& printer) const {
    printer.setPageSize(pageSizeOf(setup_.paper));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setColorMode(setup_.page_switch_b ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDocName(sheet_.name);
}

// Pages run down the row groups before moving to the next column group. `newPage` comes before
// every page except the first. The point scaling is set inside `save`/`restore` so that it starts
// fresh on each page.
void WorkbookPrinter::paint(QPrinter* printer) const {
    const Layout l = layout();
    QPainter painter;
    if (!painter.begin(printer)) raise(482, QStringLiteral("Printer error"));
    const double dpi = printer->resolution();
    const int pages = int(l.columnGroups.size() * l.rowGroups.size());
    int page = 0;
    // Down, then over.
    for (size_t cg = 0; cg < l.columnGroups.size(); ++cg) {
        for (size_t rg = 0; rg < l.rowGroups.size(); ++rg) {
            if (page > 0) printer->newPage();
            ++page;
            painter.save();
            painter.scale(dpi / 72.0, dpi / 72.0);
            paintPage(painter, l, int(cg), int(rg), page, pages);
            painter.restore();
        }
    }
    painter.end();
}

void WorkbookPrinter::paintPage(QPainter& p, const Layout& l, int cg, int rg, int page, int pages) const {
    const PageSetup& ps = setup_;
    const auto [c1, c2] = l.columnGroups[size_t(cg)];
    const auto [r1, r2] = l.rowGroups[size_t(rg)];
    std::vector<double> xs{0}, ys{0};
    for (int c = c1; c <= c2; ++c)
        xs.push_back(xs.back() + columnPoints(c));
    for (int r = r1; r <= r2; ++r)
        ys.push_back(ys.back() + rowPoints(r));
    const double roomW = l.paperWidth - kMarginLeft - kMarginRight;
    const double roomH = l.paperHeight - kMarginTop - kMarginBottom;
    // Centring moves the block only when it is smaller than the room: a 300-point block in about
    // 495 points of room moves right by about 97 points.
    const double ox = kMarginLeft + (ps.page_flag ? std::max(0.0, (roomW - xs.back()) / 2) : 0);
    const double oy = kMarginTop + (ps.page_switch_a ? std::max(0.0, (roomH - ys.back()) / 2) : 0);
    const QRectF block(ox, oy, xs.back(), ys.back());

    CellPainter cells(d_, sheet_, scale_);
    cells.paint(p, c1, c2, r1, r2, QPointF(ox, oy), xs, ys);

    // Pictures, placed in the same measure as the cells and clipped to this page's block.
    p.save();
    p.setClipRect(block);
    const double k = 0.75 * scale_; // screen pixels to points
    // Pictures are placed relative to the page's first column and row. A picture spanning a page
    // break is therefore drawn partly on each page, and the clip to the block cuts off the rest.
    const double left0 = columnPosition(sheet_, c1 - 1) * k, top0 = rowPosition(sheet_, r1 - 1) * k;
    for (const Picture& pic : sheet_.pictures) {
        const QRectF target(ox + columnPosition(sheet_, pic.x1) * k - left0,
                            oy + rowPosition(sheet_, pic.y1) * k - top0,
                            (columnPosition(sheet_, pic.x2) - columnPosition(sheet_, pic.x1)) * k,
                            (rowPosition(sheet_, pic.y2) - rowPosition(sheet_, pic.y1)) * k);
        // Pictures that do not touch this page's block are skipped.
        if (target.intersects(block)) drawPicture(p, pic, target);
    }
    p.restore();

    p.setPen(Qt::black);
    const QRectF headerBox(kMarginLeft, kHeaderOffset, roomW, kMarginTop - kHeaderOffset);
    // The footer box starts where the printable room ends and is 32 points tall, so its bottom
    // lies 22 points above the paper's bottom edge.
    const QRectF footerBox(kMarginLeft, kMarginTop + roomH, roomW, kMarginBottom - kHeaderOffset);
    const PageText header = expandPageText(ps.header, page, pages, sheet_.name);
    const PageText footer = expandPageText(ps.footer, page, pages, sheet_.name);
    drawRuns(p, header.left, headerBox, Qt::AlignLeft, true);
    drawRuns(p, header.centre, headerBox, Qt::AlignHCenter, true);
    drawRuns(p, header.right, headerBox, Qt::AlignRight, true);
    drawRuns(p, footer.left, footerBox, Qt::AlignLeft, false);
    drawRuns(p, footer.centre, footerBox, Qt::AlignHCenter, false);
    drawRuns(p, footer.right, footerBox, Qt::AlignRight, false);
}

// The PDF is painted into a temporary file and only then written to `path`. A paint that raises an
// error therefore leaves `path` as it was.
void WorkbookPrinter::printToPdf(const QString& path) const {
    QTemporaryDir dir;
    if (!dir.isValid()) raiseCannotWrite(path);
    const QString tmp = dir.filePath(QStringLiteral("print.pdf"));
    {
        // The printer lives in its own scope so that it is closed before the temporary file is
        // read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp);
        setUpPrinter(printer);
        paint(&printer);
    }
    QFile in(tmp);
    if (!in.open(QIODevice::ReadOnly)) raiseCannotWrite(path);
    const QByteArray bytes = in.readAll();
    writeWholeFile(path, bytes);
}

void WorkbookPrinter::print(bool showDialog) const {
    // Having no printer at all raises 482 before anything else is done. When the dialog is not
    // accepted, 32755 is raised and nothing is printed.
    if (QPrinterInfo::availablePrinters().isEmpty()) raise(482, QStringLiteral("Printer error: no printer"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    setUpPrinter(printer);
    if (showDialog) {
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) raise(32755);
    }
    paint(&printer);
}

void WorkbookPrinter::preview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    // Painting runs on each request from the dialog. Errors are swallowed so that the dialog stays
    // open and shows whatever was painted before the error.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* pr) {
        try {
            paint(pr);
        } catch (const RuntimeError&) {
            // the preview shows what could be painted
        }
    });
    dialog.exec();
}

} // namespace platform
