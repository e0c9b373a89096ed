// The number chooser's model in a combo box: numbers read a block at a time as rows
// are shown, never every row of a large search; rows removed before they were read,
// and rows whose record is gone or could not be read.
#include "station/records/search_number_model.h"

#include "platform/runtime/errors.h"

#include <QComboBox>
#include <QListView>
#include <QSet>
#include <QtTest>

using namespace station;

namespace {

// Numbers "N<rowid>" for any rowid but the deleted ones; every question is kept.
struct FakeNumbers {
    QList<QList<qint64>> asked;
    QSet<qint64> deleted;
    int failures = 0; // the next reads that raise

    SearchNumberModel::NumberReader reader() {
        return [this](const QList<qint64>& rowids) {
            asked << rowids;
            if (failures > 0) {
                --failures;
                platform::raise(3000, QStringLiteral("database is locked"));
            }
            QHash<qint64, QString> out;
            for (const qint64 id : rowids)
                if (!deleted.contains(id)) out.insert(id, QStringLiteral("N%1").arg(id));
            return out;
        };
    }
    qsizetype rowsRead() const {
        qsizetype n = 0;
        for (const QList<qint64>& a : asked)
            n += a.size();
        return n;
    }
};

// Rowids 10, 20, 30, ...: the list row i stands for rowid 10 (i + 1).
QList<qint64> tens(int count) {
    QList<qint64> ids;
    ids.reserve(count);
    for (int i = 1; i <= count; ++i)
        ids << 10 * qint64(i);
    return ids;
}

QString textAt(const SearchNumberModel& m, int row) {
    return m.data(m.index(row)).toString();
}

} // namespace

class TestSearchChooser : public QObject {
    Q_OBJECT

  private slots:
    // A search over 100,000 records: filling, showing, opening the list and scrolling
    // far down read only the blocks that come into view.
    void largeSearchReadsOnlyWhatIsShown() {
        FakeNumbers fake;
        QWidget window;
        window.resize(400, 300);
        auto* box = new QComboBox(&window);
        box->setGeometry(10, 10, 100, 21);
        auto* model = new SearchNumberModel(fake.reader());
        useAsChooser(*box, model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        model->setRows(tens(100000));
        box->setCurrentIndex(0);
        window.repaint();
        QCOMPARE(box->count(), 100000);
        QCOMPARE(box->currentText(), QStringLiteral("N10"));
        QVERIFY(box->sizeHint().isValid());
        QCOMPARE(fake.rowsRead(), qsizetype(SearchNumberModel::kBlock));

        box->showPopup();
        QListView* list = qobject_cast<QListView*>(box->view());
        QVERIFY(list && list->isVisible());
        list->scrollTo(model->index(70000), QAbstractItemView::PositionAtCenter);
        list->viewport()->repaint();
        const QModelIndex seen = list->indexAt(list->viewport()->rect().center());
        QVERIFY(std::abs(seen.row() - 70000) < 30);
        QCOMPARE(seen.data().toString(), QStringLiteral("N%1").arg(10 * (seen.row() + 1)));
        box->hidePopup();
        QVERIFY2(fake.rowsRead() < 20 * SearchNumberModel::kBlock,
                 qPrintable(QString::number(fake.rowsRead())));
        for (const QList<qint64>& a : fake.asked)
            QVERIFY(a.size() <= SearchNumberModel::kBlock);
        // Rows read once are not asked again.
        const qsizetype before = fake.asked.size();
        QCOMPARE(textAt(*model, 70000), QStringLiteral("N700010"));
        QCOMPARE(textAt(*model, 1), QStringLiteral("N20"));
        QCOMPARE(fake.asked.size(), before);
    }

    void rowsRemovedBeforeTheyWereRead() {
        FakeNumbers fake;
        QComboBox box;
        auto* model = new SearchNumberModel(fake.reader());
        useAsChooser(box, model);
        model->setRows(tens(1000));
        QCOMPARE(box.itemText(0), QStringLiteral("N10"));
        // Rows 100..299 were never read; the row after them moves up to 100.
        QVERIFY(model->removeRows(100, 200));
        QCOMPARE(box.count(), 800);
        QCOMPARE(box.itemText(99), QStringLiteral("N1000"));
        QCOMPARE(box.itemText(100), QStringLiteral("N3010"));
        QCOMPARE(model->rowOf(3010), 100);
        QCOMPARE(model->rowOf(1010), -1);
        // A row that was read, removed through the box.
        box.removeItem(5);
        QCOMPARE(box.itemText(4), QStringLiteral("N50"));
        QCOMPARE(box.itemText(5), QStringLiteral("N70"));
        QCOMPARE(box.itemText(799), QString());
        QCOMPARE(box.itemText(798), QStringLiteral("N10000"));
        QVERIFY(!model->removeRows(798, 2));
        QVERIFY(!model->number(799));
    }

    void goneAndUnreadableRows() {
        FakeNumbers fake;
        SearchNumberModel model(fake.reader());
        model.setRows(tens(200));
        fake.deleted = {30, 1500};
        // A record deleted since the search: empty text, no number; its block reads on.
        QCOMPARE(textAt(model, 2), QString());
        QVERIFY(!model.number(2));
        QCOMPARE(textAt(model, 1), QStringLiteral("N20"));
        QCOMPARE(textAt(model, 3), QStringLiteral("N40"));
        const qsizetype asked = fake.asked.size();
        QVERIFY(!model.number(2));
        QCOMPARE(fake.asked.size(), asked);
        // A read that fails shows nothing and is tried again.
        fake.failures = 1;
        QCOMPARE(textAt(model, 130), QString());
        QCOMPARE(textAt(model, 130), QStringLiteral("N1310"));
        QVERIFY(!model.number(149));
        QCOMPARE(*model.number(150), QStringLiteral("N1510"));
        // A new search forgets what was read.
        fake.deleted.clear();
        model.setRows(tens(3));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(textAt(model, 2), QStringLiteral("N30"));
    }
};

QTEST_MAIN(TestSearchChooser)
#include "gui_search_chooser.moc"
