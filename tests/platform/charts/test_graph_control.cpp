/*
 * Tests platform::GraphControl, a graph driven by numbered identifiers. set and get take an
 * identifier with zero, one or two indices, and invoke runs a numbered method that reads and
 * writes a QVariantList in place. Failures come out as error numbers, read through errorOf.
 * Several tests set identifier 115 to 0 after their other settings and before reading ranges or
 * the QCustomPlot from plot(), and setUpCurve gives most of them a common starting shape. One test
 * parses docs/graph-identifiers.md and checks it against the identifier table in both directions,
 * including each plain identifier's default. Others cover strip-chart appends, changing counts,
 * the view window, zoom, pixel mapping, the cursor, the clipboard and unknown methods.
 */
#include "platform/charts/graph_control.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>
#include <qcustomplot.h>

using platform::GraphControl;

namespace {

// Marks an index that is not passed, which selects the set/get overload with fewer indices; a real
// negative index is passed as its own number.
constexpr int kNone = -1;

// Packs a colour with red in the low byte: rgb(55, 155, 198) = 55 + 39680 + 12976128 = 13015863.
int rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

// The curve-window set-up: one subset of n points with a one-row table.
void setUpCurve(GraphControl& g, int points) {
    g.set(13, 1);
    // This is the point count; tests read it back through pointCount() and index points from 0 to
    // points − 1.
    g.set(14, points);
    g.set(342, 0);
    g.set(343, 1);
    g.set(344, 7);
}

// One identifier as docs/graph-identifiers.md lists it.
struct DocumentedId {
    // All identifiers in one table row share the other fields, because documentedIds pushes a copy
    // of this struct for each one.
    int id = 0;
    GraphControl::Role role = GraphControl::Role::Behaviour;
    GraphControl::ValueType type = GraphControl::ValueType::Any;
    bool readOnly = false;
    bool indexed = false;
    // Filled only for rows read while the role is Behaviour; empty otherwise.
    QString defaultText; // the default column, as written
};

// The rows of the tables of docs/graph-identifiers.md; a row may list several identifiers.
QList<DocumentedId> documentedIds() {
    using T = GraphControl::ValueType;
    using R = GraphControl::Role;
    // STATION_SOURCE_DIR comes from the build. A file that will not open gives an empty list,
    // which then fails the size check in the test.
    QFile file(QStringLiteral(STATION_SOURCE_DIR "/platform/charts/docs/graph-identifiers.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<DocumentedId> out;
    R role = R::Behaviour;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The role carries over to every following row until another heading changes it, so the
        // order of sections in the file matters. Nothing switches the role back to Behaviour.
        if (line.startsWith(QLatin1String("Methods"))) role = R::Method;
        if (line.startsWith(QLatin1String("## Look-only"))) role = R::LookOnly;
        // Only table rows whose first cell starts with a digit are read, which skips header and
        // separator rows.
        if (!line.startsWith(QLatin1String("| ")) || !line.at(2).isDigit()) continue;
        // Splitting on | leaves an empty cell 0 before the first bar. Cell 1 then holds the
        // identifiers, 2 the type, 3 the index column and 5 the default.
        const QStringList cells = line.split(QLatin1Char('|'));
        const QString type = cells.value(2).trimmed();
        DocumentedId d;
        d.role = role;
        if (role != R::Method) {
            d.readOnly = type.contains(QLatin1String("read-only"));
            d.indexed = !cells.value(3).trimmed().isEmpty();
            // The order of tests matters: singles comes before single, because any text starting
            // with singles also starts with single. An unknown type becomes Any.
            d.type = type.startsWith(QLatin1String("Boolean"))   ? T::Bool
                     : type.startsWith(QLatin1String("whole"))   ? T::Int
                     : type.startsWith(QLatin1String("singles")) ? T::Any
                     : type.startsWith(QLatin1String("single"))  ? T::Float
                     : type.startsWith(QLatin1String("double"))  ? T::Double
                     : type.startsWith(QLatin1String("text"))    ? T::Text
                     : type.startsWith(QLatin1String("colour"))  ? T::Colour
                                                                 : T::Any;
            // Method rows keep the struct's defaults for everything else; the test compares only
            // their role.
            if (role == R::Behaviour) d.defaultText = cells.value(5).trimmed();
        }
        // A cell such as 3, 251 yields two entries that differ only in id.
        for (const QString& id : cells.value(1).split(QLatin1Char(','))) {
            d.id = id.trimmed().toInt();
            out << d;
        }
    }
    return out;
}

// The value a get returns before any set, from the default column of
// docs/graph-identifiers.md;
// invalid where the column names no single value ("palette", "black").
QVariant documentedDefault(const DocumentedId& d) {
    const QString text = d.defaultText;
    // Look-only identifiers and blank defaults expect the zero of their type. Types without such a
    // zero give an invalid value, so the test skips them.
    if (d.role == GraphControl::Role::LookOnly || text.isEmpty()) {
        switch (d.type) {
        case GraphControl::ValueType::Bool:
            return false;
        case GraphControl::ValueType::Int:
            return 0;
        case GraphControl::ValueType::Text:
            return QString();
        default:
            return {};
        }
    }
    if (text == QLatin1String("True")) return true;
    if (text == QLatin1String("False")) return false;
    // A default written starting with two double quotes means empty text.
    if (text.startsWith(QLatin1String("\"\""))) return QString();
    // 0xFFFFFF equals rgb(255, 255, 255).
    if (text == QLatin1String("white")) return 0xFFFFFF;
    bool whole = false;
    const int n = text.toInt(&whole);
    // Any other text that is not a whole number, such as a decimal or a colour name, gives an
    // invalid value, so that default goes unchecked.
    return whole ? QVariant(n) : QVariant();
}

} // namespace

class TestGraphControl : public QObject {
    Q_OBJECT
  private slots:
    // Every identifier the windows set comes back as set, in its own type.
    void identifiersStoreAndReturn_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("i1");
        QTest::addColumn<int>("i2");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("expected");
        struct Row {
            int id, i1, i2;
            QVariant given, expected;
        };
        // Each row is {identifier, first index, second index, value given, value expected}. A True
        // given as -1 comes back as bool true, and 99.75 × 100 = 9975.0 comes back as int 9975.
        // Identifier 135 returns a float whatever type it was given, the text 12.25 included. The
        // 408 row without an index is dropped below.
        const QList<Row> rows = {
            // booleans, with the -1 of a True
            {3, kNone, kNone, -1, true},
            {16, kNone, kNone, false, false},
            {19, kNone, kNone, false, false},
            {23, kNone, kNone, true, true},
            {27, kNone, kNone, true, true},
            {31, kNone, kNone, true, true},
            {52, kNone, kNone, false, false},
            {80, kNone, kNone, false, false},
            {86, kNone, kNone, true, true},
            {150, kNone, kNone, true, true},
            {217, kNone, kNone, false, false},
            {251, kNone, kNone, -1, true},
            {279, kNone, kNone, true, true},
            {339, kNone, kNone, true, true},
            {340, kNone, kNone, true, true},
            {354, kNone, kNone, true, true},
            {378, kNone, kNone, true, true},
            {472, kNone, kNone, true, true},
            {532, kNone, kNone, true, true},
            // whole numbers
            {13, kNone, kNone, 1, 1},
            {14, kNone, kNone, 201, 201},
            {15, kNone, kNone, 1, 1},
            {21, kNone, kNone, 0, 0},
            {40, kNone, kNone, 20, 20},
            {47, kNone, kNone, 0, 0},
            {49, kNone, kNone, 3, 3},
            {54, kNone, kNone, 1, 1},
            {58, kNone, kNone, 1, 1},
            {61, kNone, kNone, 3, 3},
            {62, kNone, kNone, 1, 1},
            {63, kNone, kNone, 500, 500},
            {107, kNone, kNone, 3, 3},
            {115, kNone, kNone, 0, 0},
            {145, kNone, kNone, 5, 5},
            {200, kNone, kNone, 150, 150},
            {231, kNone, kNone, 1, 1},
            {333, kNone, kNone, 1, 1},
            {336, kNone, kNone, 1, 1},
            {342, kNone, kNone, 0, 0},
            {343, kNone, kNone, 1, 1},
            {344, kNone, kNone, 7, 7},
            {348, kNone, kNone, 100, 100},
            {349, kNone, kNone, 3, 3},
            {350, kNone, kNone, rgb(55, 155, 198), rgb(55, 155, 198)},
            {353, kNone, kNone, 1, 1},
            {442, kNone, kNone, 1, 1},
            {495, kNone, kNone, 7, 7},
            {531, kNone, kNone, 1, 1},
            {533, kNone, kNone, 8, 8},
            {63, kNone, kNone, 99.75 * 100, 9975},
            // texts
            {11, kNone, kNone, "Curve of record wave", "Curve of record wave"},
            {12, kNone, kNone, "", ""},
            {35, kNone, kNone, "", ""},
            {36, kNone, kNone, "", ""},
            {100, kNone, kNone, "00:00:00", "00:00:00"},
            {101, kNone, kNone, "000.000", "000.000"},
            {268, kNone, kNone, "|.0|", "|.0|"},
            // per subset, per point, per table cell and column
            {139, 7, kNone, QString::fromUtf8("CosФ"), QString::fromUtf8("CosФ")},
            {141, 6, kNone, rgb(0, 0, 198), rgb(0, 0, 198)},
            {142, 0, kNone, 20, 20},
            {143, 0, kNone, 3, 3},
            {144, 0, kNone, 0, 0},
            {140, 199, kNone, "", ""},
            {140, 5, kNone, "0.150", "0.150"},
            {135, 0, 3, 0.0, 0.0f},
            {135, 0, 200, 101.5, 101.5f},
            {135, 0, 7, "12.25", 12.25f},
            {415, 0, 1, "Y:", "Y:"},
            {417, 0, 0, rgb(198, 0, 0), rgb(198, 0, 0)},
            {406, 0, 0, 6, 6},
            {408, kNone, kNone, 0, 0}, // placeholder replaced below
        };
        for (const Row& r : rows) {
            // Row names read like 135[0,200], with -1 for an absent index.
            const QString name = QString("%1[%2,%3]").arg(r.id).arg(r.i1).arg(r.i2);
            // The unindexed 408 row is skipped and replaced by the seven indexed rows that follow.
            if (r.id == 408 && r.i1 == kNone) continue;
            QTest::newRow(qPrintable(name)) << r.id << r.i1 << r.i2 << r.given << r.expected;
        }
        // Indices 0 to 6 of 408 get 2, 4, 7, 4, 7, 4 and 7.
        for (int c = 0; c < 7; ++c)
            QTest::newRow(qPrintable(QString("408[%1]").arg(c)))
                << 408 << c << kNone << QVariant(QList<int>{2, 4, 7, 4, 7, 4, 7}[c])
                << QVariant(QList<int>{2, 4, 7, 4, 7, 4, 7}[c]);
    }
    void identifiersStoreAndReturn() {
        QFETCH(int, id);
        QFETCH(int, i1);
        QFETCH(int, i2);
        QFETCH(QVariant, given);
        QFETCH(QVariant, expected);
        GraphControl g;
        g.set(13, 9);
        // With 201 points, point indices up to 200 are valid, as the 135[0,200] row needs.
        setUpCurve(g, 201);
        if (i1 == kNone)
            g.set(id, given);
        else if (i2 == kNone)
            g.set(id, i1, given);
        else
            g.set(id, i1, i2, given);
        const QVariant back = i1 == kNone ? g.get(id) : i2 == kNone ? g.get(id, i1) : g.get(id, i1, i2);
        // Type ids are compared first, so an equal value of another type fails, such as int 1 for
        // bool true or a double for a float.
        QCOMPARE(back.typeId(), expected.typeId());
        QCOMPARE(back, expected);
    }

    // The identifier table and docs/graph-identifiers.md list the same identifiers
    // with the same type, role and read-only mark, and a new graph answers each
    // plain identifier with the default that file gives.
    void identifierTableMatchesTheDocument() {
        const QList<DocumentedId> documented = documentedIds();
        // Requiring more than 60 rows also catches a file that went unread or was parsed wrongly.
        QVERIFY(documented.size() > 60);
        QSet<int> seen;
        for (const DocumentedId& d : documented) {
            const QString where = QStringLiteral("identifier %1").arg(d.id);
            const GraphControl::Identifier* row = GraphControl::identifier(d.id);
            QVERIFY2(row, qPrintable(where + " is not in the table"));
            QVERIFY2(row->role == d.role, qPrintable(where + ": role"));
            if (d.role != GraphControl::Role::Method) {
                QVERIFY2(row->type == d.type, qPrintable(where + ": type"));
                QVERIFY2(row->readOnly == d.readOnly, qPrintable(where + ": read-only"));
            }
            seen.insert(d.id);
            // Defaults are checked only for plain writable identifiers, since methods, read-only
            // and indexed identifiers have no single default to get.
            if (d.role == GraphControl::Role::Method || d.readOnly || d.indexed) continue;
            const QVariant expected = documentedDefault(d);
            if (!expected.isValid()) continue;
            // A fresh control is made for each identifier, so no earlier get or set can change the
            // value read.
            GraphControl g;
            const QVariant got = g.get(d.id);
            QVERIFY2(got.typeId() == expected.typeId(), qPrintable(where + ": default type"));
            QVERIFY2(got == expected, qPrintable(where + ": default " + got.toString()));
        }
        // This is the reverse direction: every identifier in the table must appear in the
        // document.
        for (const GraphControl::Identifier& row : GraphControl::identifiers())
            QVERIFY2(seen.contains(row.id),
                     qPrintable(QStringLiteral("identifier %1 is not documented").arg(row.id)));
    }

    void badValuesRaise_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("i1");
        QTest::addColumn<int>("i2");
        QTest::addColumn<QVariant>("given");
        // Each row gives the expected error number, the identifier, the indices and the value. A
        // failing set must leave the control unchanged.
        QTest::newRow("count not a number") << 13 << 14 << kNone << kNone << QVariant("many");
        QTest::newRow("no points") << 380 << 14 << kNone << kNone << QVariant(0);
        QTest::newRow("boolean from text") << 13 << 3 << kNone << kNone << QVariant("yes");
        // With 201 points, point 201 is one past the last; with one subset, subset 1 is past the
        // end.
        QTest::newRow("point past the end") << 9 << 135 << 0 << 201 << QVariant(1.0);
        QTest::newRow("subset past the end") << 9 << 135 << 1 << 0 << QVariant(1.0);
        QTest::newRow("negative point") << 9 << 140 << -5 << kNone << QVariant("x");
        // Column 7 of the cell table is rejected, and so is table row 1, since setUpCurve's table
        // has one row.
        QTest::newRow("cell past the table") << 9 << 415 << 0 << 7 << QVariant("x");
        QTest::newRow("second table row") << 9 << 417 << 1 << 0 << QVariant(0);
        QTest::newRow("handle is read-only") << 382 << 1 << kNone << kNone << QVariant(5);
        QTest::newRow("zoom range read-only") << 382 << 194 << kNone << kNone << QVariant(5);
        QTest::newRow("null value") << 94 << 63 << kNone << kNone << QVariant();
        // 1e12 given to identifier 40 raises 6, and a null QVariant given to 63 raises 94.
        QTest::newRow("overflow") << 6 << 40 << kNone << kNone << QVariant(1e12);
    }
    void badValuesRaise() {
        QFETCH(int, number);
        QFETCH(int, id);
        QFETCH(int, i1);
        QFETCH(int, i2);
        QFETCH(QVariant, given);
        GraphControl g;
        setUpCurve(g, 201);
        const int raised = errorOf([&] {
            if (i1 == kNone)
                g.set(id, given);
            else if (i2 == kNone)
                g.set(id, i1, given);
            else
                g.set(id, i1, i2, given);
        });
        QCOMPARE(raised, number);
        // The point count from setUpCurve is unchanged after every failure.
        QCOMPARE(g.pointCount(), 201); // nothing changed
    }

    // The strip chart: each append shifts every subset by one point, the
    // label comes from the call before, and the oldest point drops out.
    void stripChartRollsOver() {
        GraphControl g;
        g.set(13, 9);
        // Six appends go into four slots, so the first two appends, k = 0 and k = 1, are pushed
        // out.
        g.set(14, 4);
        for (int k = 0; k < 6; ++k) {
            // The label is given before the values, and the following appendPoint stores it with
            // its point.
            g.appendPointLabel(QString("00:00:0%1").arg(k));
            std::vector<float> v(9);
            for (int s = 0; s < 9; ++s)
                v[static_cast<std::size_t>(s)] = static_cast<float>(10 * k + s);
            g.appendPoint(v);
        }
        // The slots now hold appends 2 to 5: point 0 is k = 2 and point 3 is k = 5.
        QCOMPARE(g.pointLabel(0), QStringLiteral("00:00:02"));
        QCOMPARE(g.pointLabel(3), QStringLiteral("00:00:05"));
        // Subset s at append k holds 10k + s: 10 × 2 + 0 = 20 and 10 × 5 + 8 = 58.
        QCOMPARE(g.value(0, 0), 20.0f);
        QCOMPARE(g.value(8, 3), 58.0f);
        // Through the generic pair, with too few values: the rest are zero.
        g.vset(3277, QStringLiteral("00:00:06"));
        g.vset(3276, QVariantList{1.5, 2.5});
        QCOMPARE(g.get(140, 3).toString(), QStringLiteral("00:00:06"));
        QCOMPARE(g.get(135, 1, 3).toFloat(), 2.5f);
        QCOMPARE(g.get(135, 2, 3).toFloat(), 0.0f);
        // Point 2 now holds what point 3 held before: 10 × 5 + 0 = 50.
        QCOMPARE(g.get(135, 0, 2).toFloat(), 50.0f);
        // The plot shows the same order.
        QCustomPlot* plot = g.plot();
        QCOMPARE(plot->graphCount(), 9);
        QCOMPARE(plot->graph(0)->data()->at(3)->value, 1.5);
        // After the shift point 0 is append k = 3, so it holds 30; keys start at 1, not 0.
        QCOMPARE(plot->graph(0)->data()->at(0)->value, 30.0);
        QCOMPARE(plot->graph(0)->data()->at(0)->key, 1.0);
    }

    // A new point count keeps the points both counts have, labelled or not; new
    // points are zero and unlabelled.
    void pointCountKeepsData() {
        GraphControl g;
        g.set(13, 2);
        g.set(14, 3);
        // Subset 1, point 2 is set to 7.5, then the count grows from 3 to 5.
        g.set(135, 1, 2, 7.5);
        g.set(14, 5);
        QCOMPARE(g.value(1, 2), 7.5f);
        QCOMPARE(g.value(1, 4), 0.0f);
        QCOMPARE(g.pointLabel(4), QString());
        g.set(140, 1, QStringLiteral("b"));
        // Shrinking to 2 points keeps point 1 and its label b.
        g.set(14, 2);
        QCOMPARE(g.pointLabel(1), QStringLiteral("b"));
        QCOMPARE(g.pointLabel(0), QString());
        // Raising the subset count to 3 keeps the labels and existing values, and the new subset 2
        // reads 0.
        g.set(13, 3);
        QCOMPARE(g.pointLabel(1), QStringLiteral("b"));
        QCOMPARE(g.value(2, 1), 0.0f);
        // Subset 1, point 0 was never set, so it stays 0.
        QCOMPARE(g.value(1, 0), 0.0f);
    }

    // Points in view (40), first point (200), following the newest (58).
    void viewWindow_data() {
        QTest::addColumn<int>("inView");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("follow");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // With 0 in view every point shows, keys 1 to 30000. first is a zero-based point index, so
        // first 1000 with 300 in view shows keys 1001 to 1300.
        QTest::newRow("all points") << 0 << 0 << 0 << 1.0 << 30000.0;
        QTest::newRow("window") << 300 << 1000 << 0 << 1001.0 << 1300.0;
        // A window that would run past the end slides back: 30000 − 300 + 1 = 29701.
        QTest::newRow("window past the end") << 300 << 29900 << 0 << 29701.0 << 30000.0;
        // Following the newest ignores first and shows the last 20 keys, 29981 to 30000.
        QTest::newRow("follow newest") << 20 << 30000 << 1 << 29981.0 << 30000.0;
        // More points in view than exist falls back to the full range, and first 7 has no effect.
        QTest::newRow("more than there are") << 50000 << 7 << 0 << 1.0 << 30000.0;
    }
    void viewWindow() {
        QFETCH(int, inView);
        QFETCH(int, first);
        QFETCH(int, follow);
        QFETCH(double, lower);
        QFETCH(double, upper);
        GraphControl g;
        setUpCurve(g, 30000);
        g.set(40, inView);
        g.set(58, follow);
        // 115 is set to 0 after the three view settings; 194 and 195 then report the lower and
        // upper keys in view.
        g.set(200, first);
        g.set(115, 0);
        QCOMPARE(g.get(194).toDouble(), lower);
        QCOMPARE(g.get(195).toDouble(), upper);
    }

    // A user zoom raises the zoom event and holds until the full view returns.
    void zoomAndRestore() {
        GraphControl g;
        g.resize(800, 400);
        setUpCurve(g, 30000);
        g.set(115, 0);
        QSignalSpy zoomed(&g, &GraphControl::zoomed);
        g.plot()->xAxis->setRange(100, 200); // as a box zoom does
        QCOMPARE(zoomed.count(), 1);
        // 194 and 195 follow the zoomed range.
        QCOMPARE(g.get(194).toDouble(), 100.0);
        QCOMPARE(g.get(195).toDouble(), 200.0);
        g.set(135, 0, 5, 1.0);
        g.set(115, 0); // new data keeps the zoom
        QCOMPARE(g.get(195).toDouble(), 200.0);
        // Setting 115 to 19 returns to the full view, 1 to 30000, without another zoomed signal.
        g.set(115, 19);
        QCOMPARE(g.get(194).toDouble(), 1.0);
        QCOMPARE(g.get(195).toDouble(), 30000.0);
        QCOMPARE(zoomed.count(), 1);
    }

    void userOptionsSwitchInteractions() {
        GraphControl g;
        // A new control starts with box zoom and wheel zoom on.
        QCOMPARE(g.plot()->selectionRectMode(), QCP::srmZoom);
        QVERIFY(g.plot()->interactions().testFlag(QCP::iRangeZoom));
        // Setting 19 and 16 to false, then setting 115 to 0, turns both off.
        g.set(19, false);
        g.set(16, false);
        g.set(115, 0);
        QCOMPARE(g.plot()->selectionRectMode(), QCP::srmNone);
        QVERIFY(!g.plot()->interactions().testFlag(QCP::iRangeZoom));
    }

    // Pixel to graph units (468) at the edges of the plot area and beyond.
    void pointMappingAtEdges_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<double>("fx");
        QTest::newRow("left edge") << 0 << 1.0;
        QTest::newRow("right edge") << 1 << 201.0;
        QTest::newRow("left of the plot") << -1 << -1.0;
        QTest::newRow("right of the plot") << 2 << -1.0;
    }
    void pointMappingAtEdges() {
        QFETCH(int, dx);
        QFETCH(double, fx);
        GraphControl g;
        g.resize(800, 400);
        setUpCurve(g, 201);
        for (int k = 0; k < 201; ++k)
            g.set(135, 0, k, k % 2 ? 10.0 : 20.0);
        g.set(115, 0);
        const QRect area = g.plot()->axisRect()->rect();
        // QRect::right() is left + width − 1, so right() + 1 is the far edge of the area and maps
        // to the last key, 201. The outside cases are 20 pixels beyond each edge.
        int x = dx == 0    ? area.left()
                : dx == 1  ? area.right() + 1
                : dx == -1 ? area.left() - 20
                           : area.right() + 20;
        // Indices 1 and 2 carry the pixel in; invoke writes the graph x and y back into indices 3
        // and 4 of the same list.
        QVariantList args{0, x, area.top(), 0.0, 0.0, 0, 0, 0};
        g.invoke(468, args);
        const double gx = args[3].toDouble();
        const double gy = args[4].toDouble();
        // An fx of −1 marks the outside cases, which are checked only for lying below 1 or above
        // 201.
        if (fx > 0)
            QVERIFY2(qAbs(gx - fx) < 0.01, qPrintable(QString::number(gx)));
        else if (dx == -1)
            QVERIFY(gx < 1.0);
        else
            QVERIFY(gx > 201.0);
        // The top edge of the area maps to the y axis upper bound.
        QVERIFY2(qAbs(gy - g.plot()->yAxis->range().upper) < 0.1, qPrintable(QString::number(gy)));
        // And back: the point's key lands on the pixel it came from.
        if (fx > 0) QCOMPARE(g.graphToPixel(QPointF(fx, gy)).x(), x);
    }

    // The mouse over the plot raises the cursor event and 458 reports where.
    void cursorEventReportsMousePosition() {
        GraphControl g;
        g.resize(800, 400);
        setUpCurve(g, 201);
        g.set(115, 0);
        QSignalSpy moved(&g, &GraphControl::cursorMoved);
        QMouseEvent move(QEvent::MouseMove, QPointF(321, 123), QPointF(321, 123), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // The move goes straight to the plot widget, and one cursorMoved signal must follow.
        QCoreApplication::sendEvent(g.plot(), &move);
        QCOMPARE(moved.count(), 1);
        QVariantList args{0, 0};
        // 458 fills the two arguments with the pixel of the last mouse move.
        g.invoke(458, args);
        QCOMPARE(args, (QVariantList{321, 123}));
    }

    // New readouts redraw only the table layer, not the curve.
    void tableRedrawLeavesCurveAlone() {
        GraphControl g;
        g.resize(800, 400);
        setUpCurve(g, 30000);
        // 354 is turned on and 115 set to 0 before the redraw count is taken.
        g.set(354, true);
        g.set(115, 0);
        // Setting a cell and invoking 459 must leave redrawCount where it was.
        const int before = g.redrawCount();
        g.set(415, 0, 2, "  230.4V");
        QVariantList args{0};
        g.invoke(459, args);
        QCOMPARE(g.redrawCount(), before);
        // The cell text keeps its leading blanks.
        QCOMPARE(g.get(415, 0, 2).toString(), QStringLiteral("  230.4V"));
        // With 343 at 0, reading the same cell raises 9.
        g.set(343, 0);
        QCOMPARE(errorOf([&] { g.get(415, 0, 2); }), 9);
    }

    void copyPutsSvgOnClipboard() {
        GraphControl g;
        setUpCurve(g, 201);
        g.set(11, "Adjusted curve of frequency");
        QVariantList args{800, 400};
        // 125 takes a width and height in pixels, and both the SVG and the image it puts on the
        // clipboard take that size.
        g.invoke(125, args);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->hasFormat("image/svg+xml"));
        const QByteArray svg = mime->data("image/svg+xml");
        QVERIFY(svg.contains("width=\"800\"") && svg.contains("height=\"400\""));
        QVERIFY(svg.contains("Adjusted curve of frequency"));
        // The clipboard also carries a bitmap of the same size.
        QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), QSize(800, 400));
    }

    void unknownMethodRaises5() {
        GraphControl g;
        QVariantList none;
        // 462 and 119 accept an empty argument list.
        g.invoke(462, none);
        g.invoke(119, none);
        QCOMPARE(errorOf([&] { g.invoke(999, none); }), 5);
        QVariantList tooShort{0, 1};
        // 468 with only two arguments raises 5, the same number as an unknown method;
        // pointMappingAtEdges passes it eight.
        QCOMPARE(errorOf([&] { g.invoke(468, tooShort); }), 5);
    }

    void screenshot() {
        const QString dir = qEnvironmentVariable("CHARTS_SCREENSHOTS");
        // The test is skipped unless CHARTS_SCREENSHOTS names a folder; it saves one strip-chart
        // picture.
        if (dir.isEmpty()) QSKIP("set CHARTS_SCREENSHOTS to a folder to save pictures");
        GraphControl g;
        g.resize(749, 329);
        g.set(3, true);
        g.set(251, true);
        g.set(13, 9);
        // There are 20000 points, of which 30 are appended. 40 and 58 show the newest 20, as
        // viewWindow checks.
        g.set(14, 20000);
        g.set(40, 20);
        g.set(58, 1);
        g.set(47, 0);
        g.set(11, "Real time curve");
        g.set(12, "");
        g.set(61, 3);
        g.set(62, 1);
        g.set(63, 500);
        g.set(52, true);
        g.set(86, true);
        g.set(23, true);
        g.set(27, true);
        g.set(31, true);
        // Subsets 0 and 6 get their own colours.
        g.set(141, 0, rgb(198, 0, 0));
        g.set(141, 6, rgb(0, 0, 198));
        const char* names[] = {"Ua(V)", "Ub(V)", "Uc(V)", "Ia(A)", "Ib(A)",
                               "Ic(A)", "P(kW)", "CosФ",  "F(Hz)"};
        for (int k = 0; k < 9; ++k)
            g.set(139, k, QString::fromUtf8(names[k]));
        for (int t = 0; t < 30; ++t) {
            // Each label is 10:00:00 plus t seconds, given before the values as the strip chart
            // expects.
            g.appendPointLabel(QTime(10, 0, 0).addSecs(t).toString("HH:mm:ss"));
            const float w = static_cast<float>(std::sin(t / 4.0));
            const float v[9] = {400 + 3 * w, 398 + 2 * w, 401 - w, 120 + 8 * w, 118 + 8 * w,
                                121 + 8 * w, 70 + 5 * w,  0.8f,    50};
            g.appendPoint(v);
        }
        // 115 is set to 0 before the 800 × 400 picture is rendered.
        g.set(115, 0);
        QVERIFY(g.renderImage(QSize(800, 400)).save(dir + "/graph_strip.png"));
    }
};

QTEST_MAIN(TestGraphControl)
#include "test_graph_control.moc"
