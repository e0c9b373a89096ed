// Curve printing: the print book's page for the curve sheet on A3 or A4, the
// title, the generator number in the page text, the logo while the preview is
// open, and the page printed from the preview to a PDF file or a printer.
#include "curve_frames.h"
#include "logo_wmf.h"

#include "platform/workbook/workbook.h"
#include "station/main/curve_print.h"
#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/logo.h"
#include "station/main/reader_curves.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace station;

// Each init builds a fresh StationState and frm_main holding a reader-filled curve on sheet 1. The
// program folder dir is shared by every test, though, so a logo.wmf written by one printSheet row
// stays there until a later row removes it.
class GuiCurvePrint : public QObject {
    Q_OBJECT
    testing_support::ProgramFolder dir{testing_support::EmptyFolder};
    testing_support::ScriptedDialogs scripted;
    platform::ScriptedDialogService& dialogs = scripted.service;
    std::unique_ptr<StationState> state;
    std::unique_ptr<frm_main> frm;

    // While the preview is open: what the print sheet holds, then the chosen
    // way of printing, then Close.
    int picturesDuringPreview = -1;
    // printCurve blocks inside the preview's modal loop, so the test cannot act after calling it.
    // Instead a 20 ms timer, started beforehand, polls for the modal dialog named curvePreview. It
    // counts the print sheet's pictures, fires the chosen action by object name and then
    // previewClose. With an empty action the preview is only closed.
    void drivePreview(const QString& action) {
        // Reset to -1 so a preview that never opens leaves a count that no comparison expects.
        picturesDuringPreview = -1;
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, action] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || dlg->objectName() != QLatin1String("curvePreview")) return;
            // Stopped and deleted on the first match, so the actions fire once per armed preview.
            poll->stop();
            poll->deleteLater();
            const platform::Workbook& print = frm->book(1);
            // Counted while the preview is open, because the logo is on the print sheet only then;
            // printSheet compares this with the count after closing.
            picturesDuringPreview = int(print.pictures(print.sheet()).size());
            if (!action.isEmpty()) dlg->findChild<QAction*>(action)->trigger();
            dlg->findChild<QAction*>(QStringLiteral("previewClose"))->trigger();
        });
        poll->start(20);
    }

  private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init() {
        dialogs.clear();
        state = std::make_unique<StationState>();
        state->program_dir = dir.path();
        state->report_title = QStringLiteral("North Works test bay");
        frm = std::make_unique<frm_main>(*state);
        // A curve on sheet 1 as the reader leaves it.
        testing_support::CurveReply r;
        // A flat 4000 with one dip to 3400 at sample 20. The extreme 3400 and the 1200 ms recovery
        // are what the PDF text of sheet 1 must show as 340.0V and 1.2s.
        r.samples.fill(4000);
        r.samples[20] = 3400;
        r.extreme = 3400;
        r.recoveryMs = 1200;
        state->link.rx_buf = testing_support::curveFrame(r);
        // Both the view book and the print book start on sheet 1, so the reader's curve and the
        // current-sheet entry prnqx both land there.
        frm->book(0).setSheet(1);
        frm->book(1).setSheet(1);
        // The host reads the frame queued in rx_buf, leaving the curve and its pictures on sheet 1
        // as a live read would.
        station::MainReaderHost host(*frm);
        readTransientReply(host, 400.f, 10);
    }
    void cleanup() {
        // frm holds a reference to state, so it is released first.
        frm.reset();
        state.reset();
    }

    // Each row gives the menu entry, the page size, whether logo.wmf exists, the preview action,
    // the sheet the entry selects, the expected page_measure and the PDF page size in points: A4
    // is 595.3 by 841.9, A3 is 841.9 by 1190.6.
    void printSheet_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("a3");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("way"); // the preview's action
        QTest::addColumn<int>("sheet");
        QTest::addColumn<double>("measure");
        QTest::addColumn<QSizeF>("pageSize"); // points
        QTest::newRow("increase voltage A4 to PDF, logo")
            << "iaddv" << false << true << "previewPdf" << 1 << 1.5 << QSizeF(595.3, 841.9);
        QTest::newRow("decrease frequency A3 to a printer")
            << "ijf" << true << false << "previewPrint" << 5 << 2.0 << QSizeF(841.9, 1190.6);
        QTest::newRow("voltage harmonic A4, logo")
            << "ixbu" << false << true << "previewPdf" << 7 << 0.75 << QSizeF(595.3, 841.9);
        QTest::newRow("current sheet, A3")
            << "prnqx" << true << false << "previewPdf" << 1 << 2.0 << QSizeF(841.9, 1190.6);
    }
    void printSheet() {
        QFETCH(QString, entry);
        QFETCH(bool, a3);
        QFETCH(bool, logo);
        QFETCH(QString, way);
        QFETCH(int, sheet);
        QFETCH(double, measure);
        QFETCH(QSizeF, pageSize);

        frm->a3->setChecked(a3);
        frm->a4->setChecked(!a3);
        // The logo file is written or removed before loadLogo, so loadLogo's result follows the
        // row and not an earlier row's file.
        QFile wmf(dir.filePath("logo.wmf"));
        if (logo) {
            QVERIFY(wmf.open(QIODevice::WriteOnly));
            wmf.write(testing_support::logoWmf());
            wmf.close();
        } else {
            wmf.remove();
        }
        QCOMPARE(loadLogo(*frm), logo);
        // The ampersand checks quoting. The footer carries it doubled as &&, because a single &
        // starts codes such as &20. The PDF text and the file name keep it single.
        frm->Text2[1]->setText(QStringLiteral("A&B-17"));
        // pic_id stays "earlier" only when no logo is loaded; loading a logo replaces it, as
        // checked further down.
        state->pic_id = QStringLiteral("earlier");

        // One PDF per row, named by the data tag with spaces made underscores. It is removed
        // first, so a stale file cannot pass the exists check.
        const QString pdf =
            dir.filePath(QStringLiteral("page-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        QFile::remove(pdf);
        // The PDF route answers the save dialog with the path. The printer route gets a callback
        // that turns the QPrinter into a PDF writer, so one set of checks reads both results.
        if (way == QLatin1String("previewPdf"))
            dialogs.queueSaveFile(pdf);
        else
            dialogs.queuePrint([pdf](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(pdf);
            });
        // Armed before printCurve, because that call returns only after the preview has closed.
        drivePreview(way);
        printCurve(*frm, entry);

        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join('\n')));
        QCOMPARE(dialogs.messages(), QStringList{});
        if (way == QLatin1String("previewPdf")) {
            // The file dialog starts in Documents with the number and the sheet as the name.
            const platform::FileRequest& asked = dialogs.log().last().file;
            QCOMPARE(asked.title, QStringLiteral("Save as PDF"));
            QCOMPARE(asked.initialDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            QCOMPARE(asked.fileName, "A&B-17 " + frm->book(1).sheetName(sheet));
        }
        platform::Workbook& print = frm->book(1);
        QCOMPARE(frm->book(0).sheet(), sheet);
        QCOMPARE(print.sheet(), sheet);
        // Only sheet 1 carries the reader's curve picture; once the preview closes, the logo is
        // gone from the sheet again.
        const int curvePictures = sheet == 1 ? 1 : 0;
        QCOMPARE(picturesDuringPreview, curvePictures + (logo ? 1 : 0));
        QCOMPARE(int(print.pictures(sheet).size()), curvePictures);
        QCOMPARE(state->pic_id == QLatin1String("earlier"), !logo);
        // Column 8's width and the heights of rows 3 and 13 follow the page size, while row 14 is
        // copied from the view book.
        QCOMPARE(print.columnWidth(8), a3 ? 7872 : 1968);
        for (int r : {3, 13})
            QCOMPARE(print.rowHeight(r), a3 ? 811 : 511);
        QCOMPARE(print.rowHeight(14), frm->book(0).rowHeight(14));
        QCOMPARE(print.text(1, 5), state->report_title);
        const platform::PageSetup ps = print.pageSetup();
        QCOMPARE(ps.paper, a3 ? 8 : 9);
        QCOMPARE(ps.page_measure, measure);
        QCOMPARE(ps.footer, QStringLiteral("&20NO.:A&&B-17"));
        QCOMPARE(ps.header, QString());
        QVERIFY(ps.page_flag);
        const platform::CellFormat f = platform::CellFormat::fromStyle(print.cellStyle(12, 9));
        // All six border indexes, from -2 to 3, of cell (12, 9) are expected to be 0.
        for (int p = -2; p <= 3; ++p)
            QCOMPARE(f.borderStyle(p), 0);

        QVERIFY(QFile::exists(pdf));
        const QString info = testing_support::toolOutput("pdfinfo", {pdf});
        const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Page sizes are compared within one point.
        QVERIFY(std::abs(size.captured(1).toDouble() - pageSize.width()) < 1);
        QVERIFY(std::abs(size.captured(2).toDouble() - pageSize.height()) < 1);
        const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        QVERIFY(pages.hasMatch() && pages.captured(1).toInt() >= 1);
        const QString text = testing_support::toolOutput("pdftotext", {"-layout", pdf, "-"});
        QVERIFY2(text.contains("NO.:A&B-17"), qPrintable(text));
        QVERIFY2(text.contains(state->report_title), qPrintable(text));
        if (sheet == 1) QVERIFY2(text.contains("340.0V") && text.contains("1.2s"), qPrintable(text));

        // The logo's solid red reaches the printed page; nothing else on it is that red.
        const QString png = pdf.chopped(4);
        // pdftoppm renders page 1 alone at 30 dpi; with -singlefile it writes the pdf path minus
        // ".pdf" plus ".png", with no page number.
        QCOMPARE(QProcess::execute("pdftoppm",
                                   {"-r", "30", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, png}),
                 0);
        const QImage page(png + ".png");
        QVERIFY(!page.isNull());
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Only strongly saturated red counts: more than ten such pixels with the logo, and
                // none without it.
                if (c.red() > 240 && c.green() < 40 && c.blue() < 40) ++red;
            }
        QVERIFY2(logo ? red > 10 : red == 0, qPrintable(QString::number(red)));
    }

    // The print-curve entries in menu order, grouped by separators, each naming its sheet.
    void printCurveMenu() {
        // Separators show as "-"; every other entry shows as its object name, its caption and the
        // sheet curveSheetOfEntry gives it.
        QStringList shown;
        for (QAction* a : frm->iqx->actions())
            shown << (a->isSeparator() ? QStringLiteral("-")
                                       : QStringLiteral("%1 %2 %3")
                                             .arg(a->objectName(), a->text())
                                             .arg(curveSheetOfEntry(a->objectName())));
        QCOMPARE(shown, (QStringList{"iaddv sudden increase voltage 1", "ijv sudden decrease voltage 4", "-",
                                     "iaddi sudden increase current 3", "iji sudden decrease current 6", "-",
                                     "iaddf sudden increase frequency 2", "ijf sudden decrease frequency 5",
                                     "-", "ixbu voltage harmonic 7", "ixbi current harmonic 8"}));
    }

    // An empty record box leaves the bare label in the page text.
    void emptyGeneratorNumber() {
        // state is fresh from init and loadLogo is not called here, so the one picture counted
        // during the preview is the curve.
        frm->Text2[1]->setText(QString());
        drivePreview(QString());
        prnqx(*frm);
        QCOMPARE(frm->book(1).pageSetup().footer, QStringLiteral("&20NO.:"));
        QCOMPARE(picturesDuringPreview, 1);
    }

    // A logo that was announced but cannot be drawn: the trap's message, the preview never opens.
    void missingLogoPicture() {
        // A logo is announced with no picture behind it. No drivePreview is armed, so the call
        // returns only because no preview opens.
        state->has_logo = true;
        state->pic_id = QStringLiteral("7");
        prnqx(*frm);
        QCOMPARE(dialogs.messages(), QStringList{"Invalid picture"});
        QCOMPARE(state->pic_id, QStringLiteral("7"));
    }

    // Save dialogs start in the Documents folder, made when missing, else in the home folder.
    void documentsFolderIsMadeOrHome() {
        // HOME and XDG_CONFIG_HOME are redirected into a temporary folder, so the Documents
        // location resolves under it and nothing in the real home is touched; both are restored at
        // the end.
        const QByteArray home = qgetenv("HOME");
        const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
        QTemporaryDir fresh;
        qputenv("HOME", QFile::encodeName(fresh.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fresh.filePath("config")));
        const QString made = documentsFolder();
        QCOMPARE(made, fresh.filePath("Documents"));
        QVERIFY(QFileInfo(made).isDir());
        // The second call finds the folder that the first call made and returns the same path.
        QCOMPARE(documentsFolder(), made);
        // A home where Documents cannot be made: the home folder itself.
        QFile blocker(fresh.filePath("Documents"));
        QVERIFY(QDir(made).removeRecursively());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(documentsFolder(), fresh.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", xdg);
    }
};

QTEST_MAIN(GuiCurvePrint)
#include "gui_curve_print.moc"
