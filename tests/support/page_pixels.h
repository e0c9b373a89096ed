#pragma once
// Looks at a printed page as paper shows it: renders a PDF page with pdftoppm and finds
// the ruled lines and the ink on it (the text layer can hold what the page does not show).
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace testing_support {

constexpr int kPageDpi = 100;

// Page `page` (from 1) of a PDF as an image of kPageDpi; a null image when it cannot be made.
inline QImage renderPage(const QString& pdf, int page = 1) {
    const QString png = pdf + QStringLiteral("-page%1").arg(page);
    const int rc =
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(kPageDpi), QStringLiteral("-gray"),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                           QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, png});
    return rc == 0 ? QImage(png + QStringLiteral(".png")) : QImage();
}

// Points on the page to pixels of the rendered image.
inline int pagePixels(double points) {
    return int(points * kPageDpi / 72.0 + 0.5);
}

inline bool inked(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y)) < 200;
}

// Ruled lines: rows (horizontal) or columns (vertical) of the image that hold an unbroken
// run of ink at least `run` pixels long; neighbouring rows or columns count as one line.
inline int ruledLines(const QImage& page, bool horizontal, int run) {
    const int lines = horizontal ? page.height() : page.width();
    const int along = horizontal ? page.width() : page.height();
    int count = 0;
    int last = -10;
    for (int i = 0; i < lines; ++i) {
        int longest = 0, current = 0;
        for (int j = 0; j < along; ++j) {
            const bool ink = horizontal ? inked(page, j, i) : inked(page, i, j);
            current = ink ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        if (longest < run) continue;
        if (i > last + 1) ++count;
        last = i;
    }
    return count;
}

// Left and right edge of the ink inside a box of the page (pixels); {-1, -1} when blank.
inline std::pair<int, int> inkSpan(const QImage& page, const QRect& box) {
    int left = -1, right = -1;
    for (int x = std::max(0, box.left()); x <= std::min(page.width() - 1, box.right()); ++x)
        for (int y = std::max(0, box.top()); y <= std::min(page.height() - 1, box.bottom()); ++y)
            if (inked(page, x, y)) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace testing_support
