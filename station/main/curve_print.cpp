#include "station/main/curve_print.h"

#include "station/main/frm_main.h"
#include "station/main/logo.h"

#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace station {

namespace {

// The print preview of a book's selected sheet. Modal: the caller's picture
// (the logo) stays on the sheet until the operator closes it. Printing goes
// through the dialog service to a printer, or to a PDF file.
class CurvePreview : public QDialog {
  public:
    CurvePreview(platform::Workbook& book, const QString& pdfName, QWidget* parent)
        : QDialog(parent), book_(book), pdfName_(pdfName) {
        setObjectName(QStringLiteral("curvePreview"));
        setWindowTitle(QStringLiteral("Print preview"));
        setAccessibleName(windowTitle());
        platform::WorkbookPrinter(book_).setUpPrinter(printer_);

        auto* bar = new QToolBar(this);
        auto add = [&](const QString& name, const QString& caption, auto slot) {
            QAction* a = bar->addAction(caption);
            a->setObjectName(name);
            connect(a, &QAction::triggered, this, slot);
        };
        add(QStringLiteral("previewPrint"), QStringLiteral("Print..."), [this] { printToPrinter(); });
        add(QStringLiteral("previewPdf"), QStringLiteral("PDF..."), [this] { printToPdf(); });
        add(QStringLiteral("zoomIn"), QStringLiteral("Zoom in"), [this] { view_->zoomIn(); });
        add(QStringLiteral("zoomOut"), QStringLiteral("Zoom out"), [this] { view_->zoomOut(); });
        add(QStringLiteral("previewClose"), QStringLiteral("Close"), [this] { accept(); });

        view_ = new QPrintPreviewWidget(&printer_, this);
        view_->setAccessibleName(QStringLiteral("Preview pages"));
        connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* pr) {
            // The preview shows what could be painted.
            platform::runSkippingError([&] { platform::WorkbookPrinter(book_).paint(pr); });
        });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(bar);
        layout->addWidget(view_);
        resize(900, 700);
    }

  private:
    void printToPrinter() {
        platform::runShowingError([&] {
            QPrinter printer(QPrinter::HighResolution);
            platform::WorkbookPrinter p(book_);
            p.setUpPrinter(printer);
            if (!platform::dialogs().print(printer, windowTitle())) return;
            p.paint(&printer);
        });
    }
    void printToPdf() {
        platform::runShowingError([&] {
            platform::FileRequest request;
            request.title = QStringLiteral("Save as PDF");
            request.filter = QStringLiteral("PDF file (*.pdf)|*.pdf");
            request.defaultExt = QStringLiteral("pdf");
            request.initialDir = documentsFolder();
            request.fileName = pdfName_;
            request.confirmOverwrite = true;
            const std::optional<QString> path = platform::dialogs().saveFile(request);
            if (!path) return;
            platform::WorkbookPrinter(book_).printToPdf(*path);
        });
    }

    platform::Workbook& book_;
    QString pdfName_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* view_ = nullptr;
};

// "&" starts a code in a page text; the generator number is printed as typed.
QString pageTextLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

} // namespace

void prnqx(frm_main& frm) {
    platform::runShowingError([&] {
        StationState& st = frm.state();
        platform::Workbook& print = frm.book(PrintBook);
        const bool a3 = frm.a3->isChecked();
        // The print sheet of the curve shown.
        print.setSheet(frm.book(CurveBook).sheet());
        const int s = print.sheet();
        // Column 8 and rows 3 to 13 sized for the page.
        print.setColumnWidth(8, a3 ? 7872 : 1968);
        for (int r = 3; r <= 13; ++r)
            print.setRowHeight(r, a3 ? 811 : 511);
        // No visible borders over the picture area.
        platform::CellFormat f = print.newCellFormat();
        for (int p : {-2, -1, 0, 2, 1, 3})
            f.setBorderFlag(p, true);
        for (int p : {-2, -1, 0, 1, 2, 3})
            f.setBorderStyle(p, 0);
        for (int p : {0, 1, 2, 3, -2, -1})
            f.setBorderColour(p, QColor(255, 255, 255));
        print.selectRange(1, 1, 12, 9);
        print.applyCellFormat(f);
        // The station title at the head.
        print.setText(1, 5, st.report_title);
        // The logo at the top left while the page is shown.
        if (st.has_logo) {
            const QByteArray svg = logoSvg(frm);
            if (svg.isEmpty()) platform::raise(481, QStringLiteral("Invalid picture"));
            st.pic_id = QString::number(print.placeSvgPicture(1.0, 0.0, 3.0, 2.0, svg));
        }
        // Page: the generator number in the footer, the scale and paper for A3 or A4.
        platform::PageSetup ps = print.pageSetup();
        ps.page_flag = true;
        ps.header = QString();
        ps.footer = QStringLiteral("&20NO.:") + pageTextLiteral(frm.Text2[NumberBox]->text());
        ps.page_measure = (a3 ? 2.0 : 1.5) - (s / 6) * 0.75;
        ps.paper = a3 ? platform::kPaperA3 : platform::kPaperA4;
        print.setPageSetup(ps);
        // Preview; printing happens from there.
        {
            CurvePreview preview(print, proposedFileName(frm.Text2[NumberBox]->text(), print.sheetName(s)),
                                 &frm);
            preview.exec();
        }
        // The logo comes off the sheet again.
        if (st.has_logo) {
            print.selectPicture(st.pic_id.toInt());
            print.clearSelection(1);
        }
    });
}

QString proposedFileName(const QString& number, const QString& what) {
    QString name = number.trimmed();
    if (!what.trimmed().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + what.trimmed();
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    return name.replace(unfit, QStringLiteral("_"));
}

QString documentsFolder() {
    // A save dialog given a folder that does not exist starts somewhere else each
    // time: make the folder, or start in the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::homePath();
}

int curveSheetOfEntry(const QString& entry) {
    static const QStringList entries{
        QStringLiteral("iaddv"), QStringLiteral("iaddf"), QStringLiteral("iaddi"), QStringLiteral("ijv"),
        QStringLiteral("ijf"),   QStringLiteral("iji"),   QStringLiteral("ixbu"),  QStringLiteral("ixbi")};
    return int(entries.indexOf(entry)) + 1;
}

void printCurve(frm_main& frm, const QString& entry) {
    const int sheet = curveSheetOfEntry(entry);
    if (sheet > 0) {
        // The menu entries have no trap of their own; a failing select is shown like prnqx's.
        if (!platform::runShowingError([&] { frm.book(CurveBook).setSheet(sheet); })) return;
    }
    prnqx(frm);
}

} // namespace station
