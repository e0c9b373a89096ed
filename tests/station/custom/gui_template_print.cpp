// One template printed from the designer's preview and from the custom report window: the
// same column widths, row heights, print area and pages, or the same refusal; neither print
// changes the book the window shows and saves.
#include "../templates/template_test_host.h"
#include "custom_fixture.h"

#include "platform/workbook/workbook_printer.h"
#include "station/custom/frm_bg1.h"
#include "station/templates/frm_design.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace station;
using namespace testing_support;

namespace {

// Six columns and thirty rows give the print area $a$1:$f$30 that the test expects from both
// windows.
constexpr int kColumns = 6;
constexpr int kRows = 30;

// What went to the printer.
struct Paper {
    // Column widths of columns 1 to kColumns and row heights of rows 1 to kRows, in the order they
    // are read.
    QList<int> widths, heights;
    QString area;
    int pages = 0;
};

// Reads the printed book back as plain values so that the designer's paper and the report's paper
// can be compared field by field. The page count comes from a WorkbookPrinter built on the same
// book.
Paper paperOf(const platform::Workbook& paper) {
    Paper p;
    for (int c = 1; c <= kColumns; ++c)
        p.widths << paper.columnWidth(c);
    for (int r = 1; r <= kRows; ++r)
        p.heights << paper.rowHeight(r);
    p.area = paper.printArea();
    p.pages = platform::WorkbookPrinter(paper).pageCount();
    return p;
}

// The book as a file would hold it.
QByteArray savedBytes(platform::Workbook& book, const QString& path) {
    // The bytes are compared before and after a print, so any change the print leaves in the book
    // shows up as a difference. A file that cannot be opened gives an empty array.
    book.writeFile(path, platform::kFileWorkbook);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class GuiTemplatePrint : public QObject {
    Q_OBJECT

  private slots:
    // The factors stay strings so that text such as "NaN", "inf" or "1e-300" reaches the boxes and
    // the file exactly as a user could type it. A non-empty fileFactor marks a row whose factor is
    // only put in after saving. The refusal is matched as a substring.
    void designerAndReportPrintAlike_data() {
        QTest::addColumn<QString>("columnFactor");
        QTest::addColumn<QString>("rowFactor");
        QTest::addColumn<QString>("fileFactor"); // the column factor the saved file is given after
        QTest::addColumn<QString>("refusal");    // what both say instead of printing
        QTest::newRow("enlarged") << "1.7"
                                  << "1.3"
                                  << ""
                                  << "";
        QTest::newRow("shrunk") << "0.6"
                                << "0.9"
                                << ""
                                << "";
        QTest::newRow("past the widest column") << "100000"
                                                << "1"
                                                << "100000"
                                                << "makes column 1 wider";
        QTest::newRow("no width left") << "1e-300"
                                       << "1"
                                       << "1e-300"
                                       << "leaves column 1 with no width";
        // Zero, a negative number, NaN and infinity all get the same refusal sentence.
        for (const char* notAbove0 : {"0", "-1", "NaN", "inf"})
            QTest::newRow(notAbove0) << notAbove0 << "1" << notAbove0 << "The print factors must be above 0.";
    }
    void designerAndReportPrintAlike() {
        QFETCH(QString, columnFactor);
        QFETCH(QString, rowFactor);
        QFETCH(QString, fileFactor);
        QFETCH(QString, refusal);
        ScriptedDialogs dialogs;
        TemplateFolder folder;
        TestTemplateHost designerHost(folder.folder.path());
        quint8 kind = kKindNormal;
        frm_design designer(designerHost, kind);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        platform::Workbook& design = designer.book();
        design.setTextSRC(kReportSheet, 1, 1, QStringLiteral("Output test of generator"));
        design.setTextSRC(kReportSheet, 12, 5, QStringLiteral("230.5"));
        design.setColumnWidth(2, 9000);
        design.setColumnWidth(4, 700);
        design.setRowHeight(2, 900);
        design.setRowHeight(7, 40);
        // The display boxes set the extent that is printed: 6 columns by 30 rows.
        designer.Text1[DisplayColumnsBox]->setText(QString::number(kColumns));
        designer.Text1[DisplayRowsBox]->setText(QString::number(kRows));

        // Saved with factors that print, then given the row's factors in the boxes and the file.
        designer.Text1[ColumnFactorBox]->setText(fileFactor.isEmpty() ? columnFactor : QStringLiteral("1"));
        // The row factor goes in the box before the save, so the saved template carries it.
        designer.Text1[RowFactorBox]->setText(rowFactor);
        const QString saved = folder.mode("t.vts");
        dialogs.service.queueSaveFile(saved);
        designer.Toolbar1_ButtonClick(ToolSave);
        // The save must succeed with only its success message, or the prints below would compare
        // nothing.
        QCOMPARE(dialogs.service.messages(), QStringList{"保存模板Success!"});
        dialogs.service.clear();
        // A factor that would be refused cannot be saved through the designer. The file is saved
        // with column factor 1, then its settings cell is rewritten with the bad factor. The box
        // gets the same value, so the designer meets it through its box and the report meets it
        // through the file.
        if (!fileFactor.isEmpty()) {
            platform::Workbook file;
            file.readFile(saved);
            file.setTextSRC(kSettingsSheet, kHeaderRow, kColumnFactorColumn, fileFactor);
            file.writeFile(saved, platform::kFileWorkbook);
            designer.Text1[ColumnFactorBox]->setText(columnFactor);
        }

        std::optional<Paper> fromDesigner;
        // The preview hands its paper here instead of to a printer. The paper must come from a
        // preview, not a real print.
        designer.printBook = [&](platform::Workbook& paper, bool preview) {
            QVERIFY(preview);
            fromDesigner = paperOf(paper);
        };
        const QByteArray designBefore = savedBytes(design, folder.mode("before.vts"));
        designer.Toolbar1_ButtonClick(ToolPreview);
        const QStringList designerSaid = dialogs.service.messages();
        QCOMPARE(savedBytes(design, folder.mode("after.vts")), designBefore);
        dialogs.service.clear();

        // The report reads its own copy of the saved template, chosen as "report" before
        // Form_Load.
        TestHost reportHost;
        const QString listed = reportHost.path("t.vts");
        QVERIFY(QFile::copy(saved, listed));
        reportHost.choose(QStringLiteral("report"), listed);
        CustomReportValues kept;
        frm_bg1 report(reportHost, kept);
        QVERIFY(report.Form_Load());
        std::optional<Paper> fromReport;
        report.setPrintAction([&](platform::Workbook& paper, int index) {
            // prn(0) must reach the print action with index 0.
            QCOMPARE(index, 0);
            fromReport = paperOf(paper);
        });
        const QByteArray reportBefore = savedBytes(report.book(), reportHost.path("before.vts"));
        report.prn(0);
        const QStringList reportSaid = dialogs.service.messages();
        QCOMPARE(savedBytes(report.book(), reportHost.path("after.vts")), reportBefore);

        QCOMPARE(reportSaid, designerSaid);
        // A refusal must be the only message and must stop both prints before any paper is made.
        if (!refusal.isEmpty()) {
            QCOMPARE(designerSaid.size(), 1);
            QVERIFY2(designerSaid[0].contains(refusal), qPrintable(designerSaid[0]));
            QVERIFY(!fromDesigner && !fromReport);
            return;
        }
        QVERIFY2(designerSaid.isEmpty(), qPrintable(designerSaid.join('\n')));
        QVERIFY(fromDesigner && fromReport);
        QCOMPARE(fromReport->widths, fromDesigner->widths);
        QCOMPARE(fromReport->heights, fromDesigner->heights);
        QCOMPARE(fromReport->area, fromDesigner->area);
        QCOMPARE(fromReport->pages, fromDesigner->pages);
        // The factors reached the paper.
        QCOMPARE(fromDesigner->widths[1], qRound(9000 * columnFactor.toDouble()));
        QCOMPARE(fromDesigner->area, QStringLiteral("$a$1:$f$30"));
    }
};

QTEST_MAIN(GuiTemplatePrint)
#include "gui_template_print.moc"
