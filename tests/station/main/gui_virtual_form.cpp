// The strip chart's container VirtualForm(0): created from the control
// library through the class registry and restored from the main window's
// stored form, moved, sized, maximized and restored with the mouse as a user
// does, the chart laid out on every Resize; and the plain frame with a message
// when the library is missing.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/user_control.h"
#include "station/main/frm_main.h"
#include "station/main/hosted_container.h"
#include "station/main/test_console.h"
#include "support/station_fixture.h"

#include <QCheckBox>
#include <QCursor>
#include <QSlider>
#include <QtTest>

using namespace station;

namespace {

struct Window : testing_support::MainWindowFixture {
    testing_support::ScriptedDialogs dialogs;
    Window() {
        installTestConsole(*frm);
        frm->Picture1[1]->hide(); // the start panel, gone once a record is open
        frm->resize(1280, 760);
        frm->show();
    }
    QWidget* box() const { return frm->VirtualForm[0]; }
};

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QCursor::setPos(w->mapToGlobal(at));
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A press, one move and a release, as a hand on the mouse does.
void dragBy(QWidget* w, QPoint from, QPoint by) {
    mouse(w, QEvent::MouseMove, from, Qt::NoButton);
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, from + by, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

// The chart follows the container's size: graph width ScaleWidth - 570, boxes at ScaleHeight - 260.
void checkLayout(frm_main& f) {
    const float w = containerScaleWidth(f.VirtualForm[0]);
    const float h = containerScaleHeight(f.VirtualForm[0]);
    QCOMPARE(f.Pego1->width(), qRound((w - 570) / 15.0));
    QCOMPARE(f.Check2[3]->y(), qRound((h - 260) / 15.0));
}

} // namespace

class VirtualFormTest : public QObject {
    Q_OBJECT

  private slots:
    // First: nothing of the library is loaded in this process yet.
    void missingLibraryGivesThePlainFrame() {
        platform::ClassRegistry& registry = platform::ClassRegistry::instance();
        const QStringList paths = registry.searchPaths();
        registry.setSearchPaths({});
        Window w;
        registry.setSearchPaths(paths);
        QVERIFY(!w.frm->containerFailure().isEmpty());
        QVERIFY(!qobject_cast<platform::UserControl*>(w.box()));
        QCOMPARE(w.box()->objectName(), QStringLiteral("VirtualForm(0)"));
        w.frm->Form_Load();
        const QStringList shown = w.dialogs.service.messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith(
            QStringLiteral("The curve window's control library could not be loaded")));
        // The chart still lives in it and is laid out.
        w.frm->Check2[9]->click();
        QVERIFY(!w.box()->isHidden());
        QVERIFY(w.frm->Pego1->isVisibleTo(w.box()));
    }

    void containerFromTheLibrary() {
        Window w;
        QVERIFY2(w.frm->containerFailure().isEmpty(), qPrintable(w.frm->containerFailure()));
        QWidget* box = w.box();
        QCOMPARE(QString::fromLatin1(box->metaObject()->className()),
                 QStringLiteral("container::ZPContainer"));
        QCOMPARE(box->objectName(), QStringLiteral("VirtualForm(0)"));
        QCOMPARE(box->property("Caption").toString(), QStringLiteral("static timed curve      "));
        QCOMPARE(box->property("TitleBar").toInt(), 2);
        QCOMPARE(box->property("BorderStyle").toInt(), 2);
        QVERIFY(box->property("MaxButton").toBool() && box->property("ControlBox").toBool());
        QVERIFY(box->property("UserSizeable").toBool() && box->property("TitleBarDrag").toBool());
        QCOMPARE(box->property("FontName").toString(), QStringLiteral("Arial"));
        QCOMPARE(box->accessibleName(), QStringLiteral("static timed curve"));
        QCOMPARE(w.frm->Pego1->parentWidget(), box);
        QCOMPARE(w.frm->Check2[8]->parentWidget(), box);
        QCOMPARE(box->geometry(), QRect(3360 / 15, 3900 / 15, 11805 / 15, 5820 / 15));
        QVERIFY(box->isHidden());
        // "curve" shows it; its first Resize lays the chart out.
        w.frm->Check2[9]->click();
        QVERIFY(!box->isHidden());
        QCOMPARE(containerScaleWidth(box), 11805.f);
        checkLayout(*w.frm);
        QVERIFY(w.dialogs.service.messages().isEmpty());
    }

    void movedSizedMaximizedAndRestored() {
        Window w;
        QWidget* box = w.box();
        w.frm->Check2[9]->click();
        QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
        const QRect start = box->geometry();
        // Drag by the title bar.
        dragBy(box, QPoint(300, 8), QPoint(-40, -30));
        QCOMPARE(box->pos(), start.topLeft() + QPoint(-40, -30));
        // Size from the right edge.
        dragBy(box, QPoint(box->width() - 2, 200), QPoint(-120, 0));
        QCOMPARE(box->width(), start.width() - 120);
        checkLayout(*w.frm);
        // Maximize with the caption button, then restore with a double click on the title bar.
        const QRect normal = box->geometry();
        const QPoint maxButton(box->width() - 12, 10);
        mouse(box, QEvent::MouseButtonPress, maxButton, Qt::LeftButton);
        mouse(box, QEvent::MouseButtonRelease, maxButton, Qt::NoButton);
        QCOMPARE(box->property("WindowState").toInt(), 2);
        QCOMPARE(box->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(box->width(), box->parentWidget()->width());
        checkLayout(*w.frm);
        const QString shots = qEnvironmentVariable("STATION_SCREENSHOTS");
        if (!shots.isEmpty()) w.frm->grab().save(shots + "/virtual_form_maximized.png");
        QCursor::setPos(box->mapToGlobal(QPoint(300, 8)));
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(300, 8),
                        QPointF(box->mapToGlobal(QPoint(300, 8))), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(box, &dbl);
        QCOMPARE(box->property("WindowState").toInt(), 0);
        QCOMPARE(box->geometry(), normal);
        checkLayout(*w.frm);
        if (!shots.isEmpty()) w.frm->grab().save(shots + "/virtual_form_normal.png");
    }
};

QTEST_MAIN(VirtualFormTest)
#include "gui_virtual_form.moc"
