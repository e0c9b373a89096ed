// Drags from the item tree onto report cells with the pointer of a real X display (the test
// runs under Xvfb and moves the pointer with xdotool): every drag lands, also the one right
// after a drop.
#include "designer_driver.h"
#include "template_test_host.h"

#include "platform/workbook/workbook_view.h"
#include "station/templates/frm_design.h"

#include <QDrag>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace station;
using namespace testing_support;

namespace {

QString xdotool() {
    return QStandardPaths::findExecutable(QStringLiteral("xdotool"));
}

QStringList moveTo(QPoint p) {
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

QPoint cellCentre(frm_design& w, int row, int column) {
    QTableView* table = w.F1Book1->table();
    const QPoint at(table->columnViewportPosition(column - 1) + table->columnWidth(column - 1) / 2,
                    table->rowViewportPosition(row - 1) + table->rowHeight(row - 1) / 2);
    return table->viewport()->mapToGlobal(at);
}

// Runs xdotool with the arguments to its end.
void pointer(const QStringList& arguments) {
    QProcess p;
    p.start(xdotool(), arguments);
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
}

// Counts the pointer events the tree's viewport receives, however they arrive.
struct PointerEvents : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

// As a hand does it: press on the node, a few small moves with the button held, one past the
// drag distance, then over the cell and let go there. Each step waits until the tree has seen
// the one before; the second half starts once the drag runs, from inside its loop.
void dragWithThePointer(frm_design& w, QTreeWidgetItem* node, int row, int column) {
    w.Tree1->scrollToItem(node);
    const QPoint from = w.Tree1->viewport()->mapToGlobal(w.Tree1->visualItemRect(node).center());
    const QPoint to = cellCentre(w, row, column);
    PointerEvents seen;
    w.Tree1->viewport()->installEventFilter(&seen);

    QStringList drop;
    for (int step = 1; step <= 4; ++step)
        drop += moveTo(from + (to - from) * step / 4);
    drop += {QStringLiteral("mouseup"), QStringLiteral("1")};
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!w.Tree1->findChild<QDrag*>()) return;
        watch.stop();
        pointer(drop);
    });

    int before = seen.count;
    pointer(moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_VERIFY(seen.count > before);
    for (const QPoint step : {QPoint(2, 0), QPoint(4, 1)}) {
        before = seen.count;
        pointer(moveTo(from + step));
        QTRY_VERIFY(seen.count > before);
    }
    watch.start();
    pointer(moveTo(from + QPoint(24, 4)));
    if (!QTest::qWaitFor([&] { return !watch.isActive(); }, 5000)) {
        watch.stop();
        pointer(drop); // let the button go all the same
        QFAIL(qPrintable(QStringLiteral("the drag to row %1 did not start").arg(row)));
    }
}

} // namespace

class GuiFrmDesignPointer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display: the test runs under xvfb-run");
        if (xdotool().isEmpty()) QSKIP("needs xdotool");
    }

    void everyDragLands() {
        ScriptedDialogs dialogs;
        TemplateFolder folder;
        TestTemplateHost host{folder.folder.path()};
        quint8 kind = kKindNormal;
        frm_design w(host, kind);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The same leaf twice in a row, then others.
        const QStringList keys{"ff0", "ff0", "ff4", "qq1", "ff4"};
        for (int i = 0; i < keys.size(); ++i) {
            QTreeWidgetItem* node = treeItem(w, keys[i]);
            QVERIFY(node);
            dragWithThePointer(w, node, 3 + i, 3);
            if (QTest::currentTestFailed()) return;
            QTRY_COMPARE(w.book().textSRC(kReportSheet, 3 + i, 3), node->text(0));
            QVERIFY2(w.dragKey().isEmpty(), qPrintable(QStringLiteral("drag %1").arg(i + 1)));
        }
        QCOMPARE(w.counters()[size_t(TemplateCategory::ff)], 4);
        QCOMPARE(w.book().textSRC(kSettingsSheet, 1, 2), QStringLiteral("4"));
        QCOMPARE(w.book().textSRC(kSettingsSheet, 5, 1), QStringLiteral("4"));
        QCOMPARE(w.book().textSRC(kSettingsSheet, 5, 2), QStringLiteral("7"));
        QVERIFY(dialogs.service.messages().isEmpty());
    }
};

QTEST_MAIN(GuiFrmDesignPointer)
#include "gui_frm_design_pointer.moc"
