#pragma once
// Whether a printed page's lines keep off its texts: the paper's book is printed twice more,
// once with its texts alone and once with its lines alone (texts in white, so every text still
// takes the room it takes on paper), and each text's ink on the first is looked at on the second.
#include "support/page_pixels.h"

#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"

#include <QDir>
#include <QList>
#include <QRect>
#include <QStringList>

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
    texts.pageSetup.page_switch_c = false;
    for (platform::Sheet& sheet : texts.sheets)
        if (sheet.pageSetup) sheet.pageSetup->page_switch_c = false;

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

} // namespace testing_support
