// The two item trees: sizes, order and structure, keys with case, sample texts and codes,
// and the resolution of pp and xx codes into book cells.
#include "station/templates/data_items.h"

#include <QSet>
#include <QTest>

using namespace station;

namespace {

// Counts every node whose key starts with the prefix, whether it is a leaf or not; with "5172" it
// therefore counts the roots and branches, which are the only keys that start that way.
int leavesOf(const std::vector<CatalogueNode>& nodes, const QString& prefix) {
    int n = 0;
    for (const CatalogueNode& node : nodes)
        if (node.key.startsWith(prefix)) ++n;
    return n;
}

// Copies the direct children of one parent in the catalogue's own order, so front() and back() in
// the checks below are the first and last child as the catalogue lists them.
std::vector<CatalogueNode> childrenOf(const std::vector<CatalogueNode>& nodes, const QString& parent) {
    std::vector<CatalogueNode> out;
    for (const CatalogueNode& node : nodes)
        if (node.parent == parent) out.push_back(node);
    return out;
}

} // namespace

// Each slot with a _data twin runs once per row added there, reading the row's values with QFETCH.
class TestDataItems : public QObject {
    Q_OBJECT
  private slots:
    void sizes_data() {
        QTest::addColumn<bool>("onePhase");
        QTest::addColumn<int>("nodes");
        // The five counts line up index by index with the prefixes list in sizes().
        QTest::addColumn<QList<int>>("leaves"); // ff, qq, tt, pp, xx
        QTest::newRow("three phase") << false << 302 << QList<int>{14, 5, 18, 234, 14};
        QTest::newRow("one phase") << true << 257 << QList<int>{5, 5, 18, 198, 14};
    }
    // The five prefix counts plus the 17 nodes under "5172" add up to the whole tree, for example
    // 14+5+18+234+14+17 = 302 and 5+5+18+198+14+17 = 257, so every node is either a prefixed leaf
    // or a "5172" node.
    void sizes() {
        QFETCH(bool, onePhase);
        QFETCH(int, nodes);
        QFETCH(QList<int>, leaves);
        const auto& tree = catalogueNodes(onePhase);
        QCOMPARE(int(tree.size()), nodes);
        const QStringList prefixes{"ff", "qq", "tt", "pp", "xx"};
        for (int i = 0; i < prefixes.size(); ++i)
            QCOMPARE(leavesOf(tree, prefixes[i]), leaves[i]);
        QCOMPARE(leavesOf(tree, "5172"), 17);
    }

    // Keys are unique with case, every parent comes before its children, roots and branches
    // are not items and every leaf is one, filed under the root of its category.
    void structure_data() {
        QTest::addColumn<bool>("onePhase");
        QTest::newRow("three phase") << false;
        QTest::newRow("one phase") << true;
    }
    // One pass in catalogue order: seen holds only the keys met so far, so finding the parent in
    // it proves that the parent was listed earlier.
    void structure() {
        QFETCH(bool, onePhase);
        const auto& tree = catalogueNodes(onePhase);
        QSet<QString> seen;
        int roots = 0;
        for (const CatalogueNode& node : tree) {
            QVERIFY2(!seen.contains(node.key), qPrintable(node.key));
            QVERIFY2(node.parent.isEmpty() || seen.contains(node.parent), qPrintable(node.key));
            seen.insert(node.key);
            if (node.parent.isEmpty()) ++roots;
            const bool item = isItemKey(node.key);
            QCOMPARE(item, !node.key.startsWith(QLatin1String("5172")));
            // The lookup must agree with isItemKey on every node, so a root or branch key never
            // resolves to an item.
            QCOMPARE(findCatalogueItem(onePhase, node.key).has_value(), item);
        }
        QCOMPARE(roots, 5);
        // QSet compares with case, so "5172Q" and "5172q" count as two separate nodes with
        // different children.
        QVERIFY(seen.contains("5172Q") && seen.contains("5172q"));
        QCOMPARE(childrenOf(tree, "5172Q").front().key, QStringLiteral("qq0"));
        QCOMPARE(childrenOf(tree, "5172q").front().key, QStringLiteral("tt0"));
        // The last of the nine children is the one with the lowest load step.
        QCOMPARE(int(childrenOf(tree, "5172r").size()), 9);
        QCOMPARE(childrenOf(tree, "5172r").back().text, QStringLiteral("0% load"));
    }

    void stepBranches() {
        const auto& tree = catalogueNodes(false);
        // Every child of "5172r4" is a 100% reading with a key starting "pp5", and every child of
        // "5172r8" ends in "0%" but not "00%", which excludes 100%, with a key starting "pp9".
        const auto full = childrenOf(tree, "5172r4");
        QCOMPARE(int(full.size()), 26);
        QCOMPARE(full.front().text, QStringLiteral("Ua100%"));
        QCOMPARE(full.back().text, QStringLiteral("^Umod,s100%"));
        for (const CatalogueNode& n : full)
            QVERIFY(n.text.endsWith("100%") && n.key.startsWith("pp5"));
        for (const CatalogueNode& n : childrenOf(tree, "5172r8"))
            QVERIFY(n.text.endsWith("0%") && !n.text.endsWith("00%") && n.key.startsWith("pp9"));
        // The one-phase branch "5172r1" opens with the 25% voltage, whose key is "pp2012".
        const auto one = childrenOf(catalogueNodes(true), "5172r1");
        QCOMPARE(int(one.size()), 22);
        QCOMPARE(one.front().text, QStringLiteral("U25%"));
        QCOMPARE(one.front().key, QStringLiteral("pp2012"));
    }

    void items_data() {
        QTest::addColumn<bool>("onePhase");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("category");
        // In every row the code is the key with its two-letter prefix removed, for example
        // "pp4012" gives "4012".
        QTest::newRow("first leaf of 75%") << false << "pp4012"
                                           << "Ua75%"
                                           << "4012" << int(TemplateCategory::pp);
        QTest::newRow("one-phase frequency") << true << "ff24"
                                             << "Hz"
                                             << "24" << int(TemplateCategory::ff);
        QTest::newRow("step 5 frequency") << false << "pp5036"
                                          << "Hz100%"
                                          << "5036" << int(TemplateCategory::pp);
        QTest::newRow("decrease deviation") << false << "xx52"
                                            << "瞬态δf-%"
                                            << "52" << int(TemplateCategory::xx);
        QTest::newRow("time") << true << "tt18"
                              << "h间"
                              << "18" << int(TemplateCategory::tt);
        QTest::newRow("date") << false << "tt17"
                              << "日期"
                              << "17" << int(TemplateCategory::tt);
        QTest::newRow("no separator") << false << "pp4084"
                                      << "δUs,up75%"
                                      << "4084" << int(TemplateCategory::pp);
        QTest::newRow("percent twice") << false << "pp2066"
                                       << "βF%25%"
                                       << "2066" << int(TemplateCategory::pp);
        QTest::newRow("frequency deviation up") << false << "pp1104"
                                                << "δUs,up0%"
                                                << "1104" << int(TemplateCategory::pp);
        QTest::newRow("power factor") << false << "ff23"
                                      << "ΣPF"
                                      << "23" << int(TemplateCategory::ff);
        QTest::newRow("phase") << false << "qq0"
                               << "参考 phase"
                               << "0" << int(TemplateCategory::qq);
    }
    void items() {
        QFETCH(bool, onePhase);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(int, category);
        const auto item = findCatalogueItem(onePhase, key);
        QVERIFY(item);
        QCOMPARE(item->text, text);
        QCOMPARE(item->code, code);
        QCOMPARE(int(item->category), category);
    }

    // Each lookup must return no value: a branch, a key from the other phase mode, a key with the
    // wrong case, a key that exists in neither tree, or an empty key.
    void lookupsThatFail() {
        QVERIFY(!findCatalogueItem(false, "5172r3"));  // a branch
        QVERIFY(!findCatalogueItem(false, "ff20"));    // one-phase only
        QVERIFY(!findCatalogueItem(true, "ff1"));      // three-phase only
        QVERIFY(!findCatalogueItem(false, "FF0"));     // keys compare with case
        QVERIFY(!findCatalogueItem(false, "tt11"));    // the second frequency has no item
        QVERIFY(!findCatalogueItem(true, "pp1014"));   // one phase has no phase B voltage
        QVERIFY(!findCatalogueItem(false, QString())); // nothing held
    }

    void codeCells() {
        // A four-digit code reads as sheet, two-digit row and column: "1012" is sheet 1, row 1,
        // column 2, and "5136" is sheet 5, row 13, column 6.
        const auto a = staticBookCell("1012");
        QVERIFY(a && a->sheet == 1 && a->row == 1 && a->column == 2);
        const auto b = staticBookCell("9062");
        QVERIFY(b && b->sheet == 9 && b->row == 6 && b->column == 2);
        const auto c = staticBookCell("5136");
        QVERIFY(c && c->sheet == 5 && c->row == 13 && c->column == 6);
        // Rejected codes are the empty string, too few characters, a letter in any place and a
        // trailing space.
        for (const char* bad : {"", "101", "1a12", "x012", "101 "})
            QVERIFY2(!staticBookCell(QString::fromLatin1(bad)), bad);
        // A two-character curve code reads as sheet and column, and in both cases shown the row is
        // 13: "16" is sheet 1, column 6 and "52" is sheet 5, column 2.
        const auto x = curveBookCell("16");
        QVERIFY(x && x->sheet == 1 && x->row == 13 && x->column == 6);
        const auto y = curveBookCell("52");
        QVERIFY(y && y->sheet == 5 && y->row == 13 && y->column == 2);
        QVERIFY(!curveBookCell(""));
        QVERIFY(!curveBookCell("a2"));
    }
};

// The tests create no widgets, so they run under a QCoreApplication with no display.
QTEST_GUILESS_MAIN(TestDataItems)
#include "test_data_items.moc"
