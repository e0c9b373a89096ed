#pragma once
// Printing of a workbook: the selected sheet's print area (the used range when none is set)
// laid out with the sheet's page set-up over pages of the chosen paper, with widths, heights, texts, formats,
// borders, pictures, and the header and footer page texts.
#include "platform/workbook/workbook_data.h"

#include <QDateTime>
#include <QFont>
#include <QPageSize>

class QPainter;
class QPrinter;
class QWidget;

namespace platform {

class Workbook;

// The page size of a page set-up's paper, and the paper a page set-up keeps for the page size
// chosen in a page set-up dialog: A3 or A4 as chosen, any other size the one of the two it is
// nearer to in area (Letter and Legal print on A4, Tabloid on A3).
QPageSize pageSizeOf(int paper);
int paperOf(const QPrinter& printer);

// One part of a page text in one font.
struct PageTextRun {
    QString text;
    QFont font;
};
// A page text split into its left, centre and right sections.
struct PageText {
    std::vector<PageTextRun> left, centre, right;
    QString plain() const; // left, centre and right joined by blanks, for tests and tool tips
};

// Page-text codes as in spreadsheet headers: &L &C &R sections (centre by default), &P page,
// &N pages, &D date, &T time, &A sheet name, &B bold, &I italic, &U underline, &"font",
// &nn point size, && a literal "&".
PageText expandPageText(const QString& text, int page, int pages, const QString& sheetName,
                        const QDateTime& now = QDateTime::currentDateTime());

class WorkbookPrinter {
  public:
    explicit WorkbookPrinter(const Workbook& book);

    int pageCount() const;
    // Paints every page on a printer set up by setUpPrinter.
    void paint(QPrinter* printer) const;
    void setUpPrinter(QPrinter& printer) const;

    void printToPdf(const QString& path) const; // all or nothing; raises 75 on failure
    void print(bool showDialog) const;          // raises 482 without a printer
    void preview(QWidget* parent) const;        // modal print preview

  private:
    struct Layout {
        double paperWidth = 0, paperHeight = 0; // points
        std::vector<std::pair<int, int>> columnGroups, rowGroups;
        CellRange area;
    };
    Layout layout() const;
    Layout layoutAt(double scale) const;
    void paintPage(QPainter& painter, const Layout& layout, int columnGroup, int rowGroup, int page,
                   int pages) const;
    double columnPoints(int column) const;
    double rowPoints(int row) const;

    const BookData& d_;
    const Sheet& sheet_;
    const PageSetup& setup_; // the sheet's
    double scale_ = 1.0;     // the page measure, reduced where it would add pages
};

} // namespace platform
