/*
 * Builds the two item trees of the data item catalogue and decodes item codes into book cells.
 * buildTree adds the nodes root by root with their leaves, generating the nine static-step
 * branches and their pp leaves from the step tables; Tree indexes the result by key, and tree()
 * keeps one built tree per phase mode for the rest of the run. catalogueNodes and
 * findCatalogueItem read those shared trees, while staticBookCell and curveBookCell turn a leaf's
 * code into sheet, row and column numbers.
 */
#include "station/templates/data_items.h"

#include <QHash>

namespace station {

namespace {

// Both strings are UTF-8 literals, converted with fromUtf8 when added.
struct Leaf {
    const char* key;
    const char* text;
};

// Real-time measurements: the code is the index of a value of the static block reply.
constexpr Leaf kFfThreePhase[] = {
    {"ff0", "A phase voltage"},
    {"ff1", "B phase电压"},
    {"ff2", "C phase电压"},
    {"ff3", "Σ电压"},
    {"ff4", "A phase current"},
    {"ff5", "B phase电流"},
    {"ff6", "C phase电流"},
    {"ff7", "Σ电流"},
    {"ff8", "A phasepower "},
    {"ff9", "B phasepower "},
    {"ff10", "C phasepower "},
    {"ff11", "Σpower "},
    {"ff23", "ΣPF"},
    {"ff27", "ΣHz"},
};
// The one-phase tree reuses ff0, ff4 and ff8 and takes ff20 and ff24 for PF and Hz, so one key
// names different texts in the two trees.
constexpr Leaf kFfOnePhase[] = {
    {"ff0", "电压"}, {"ff4", "电流"}, {"ff8", "power "}, {"ff20", "PF"}, {"ff24", "Hz"},
};

constexpr Leaf kQq[] = {
    {"qq0", "参考 phase"}, {"qq1", "Ubmax"}, {"qq2", "Ubmin"}, {"qq3", "Fbmax"}, {"qq4", "Fbmin"},
};

// The record boxes; box 11 (the second frequency) has no item.
constexpr Leaf kTt[] = {
    {"tt0", "产品型号"},      {"tt1", "产品编号"},  {"tt2", "额定电压"},     {"tt3", "额定频率"},
    {"tt4", "电压倍率"},      {"tt5", "电流倍率"},  {"tt6", "motive motor"}, {"tt7", "regulating machine"},
    {"tt8", "发电机"},        {"tt9", "励磁方式"},  {"tt10", "power 因数"},  {"tt12", "环境温度"},
    {"tt13", " phase对湿度"}, {"tt14", "大气压力"}, {"tt15", "测量人员"},    {"tt16", "检定人员"},
    {"tt17", "日期"},         {"tt18", "h间"},
};

// Static book items of one step: the item name and its cell code RRC.
struct StepItem {
    const char* name;
    const char* cell;
};
// A cell code is three digits RRC: "034" is row 03, column 4 of the step's sheet.
constexpr StepItem kStepThreePhaseHead[] = {
    {"Ua", "012"}, {"Ub", "014"},  {"Uc", "016"}, {"Ia", "022"}, {"Ib", "024"},
    {"Ic", "026"}, {"P-R", "032"}, {"Pf", "034"}, {"Hz", "036"},
};
constexpr StepItem kStepOnePhaseHead[] = {
    {"U", "012"}, {"I", "022"}, {"P-R", "032"}, {"Pf", "034"}, {"Hz", "036"},
};
// Items 20..23 repeat the names of 16..19; their codes tell them apart.
constexpr StepItem kStepTail[] = {
    {"Ubmax", "052"},     {"Ubmin", "062"},   {"δUst%", "056"},  {"Fbmax", "054"},  {"Fbmin", "064"},
    {"βF%", "066"},       {"Us,up", "082"},   {"Us,do", "092"},  {"δUs,up", "084"}, {"δUs,do", "094"},
    {"Us,up", "102"},     {"Us,do", "112"},   {"δUs,up", "104"}, {"δUs,do", "114"}, {"^Umod,max", "132"},
    {"^Umod,min", "134"}, {"^Umod,s", "136"},
};

constexpr Leaf kXxIncrease[] = {
    {"xx16", "最小电压"},  {"xx18", "稳定h间U+"}, {"xx12", "瞬态δu+%"}, {"xx26", "最小频率"},
    {"xx28", "稳定h间F+"}, {"xx22", "瞬态δf+%"},  {"xx36", "最大电流"},
};
constexpr Leaf kXxDecrease[] = {
    {"xx46", "最大电压"},  {"xx48", "稳定h间U-"}, {"xx42", "瞬态δu-%"}, {"xx56", "最大频率"},
    {"xx58", "稳定h间F-"}, {"xx52", "瞬态δf-%"},  {"xx66", "最小电流"},
};

// Node order is the order of the add calls: each parent is added before its children.
std::vector<CatalogueNode> buildTree(bool onePhase) {
    std::vector<CatalogueNode> nodes;
    auto add = [&](const QString& key, const QString& text, const QString& parent) {
        nodes.push_back({key, text, parent});
    };
    // Generic lambda so it works with any of the Leaf arrays, whatever their length.
    auto leaves = [&](const auto& list, const QString& parent) {
        for (const Leaf& leaf : list)
            add(QString::fromUtf8(leaf.key), QString::fromUtf8(leaf.text), parent);
    };

    add(QStringLiteral("5172F"), QStringLiteral("5172F数据(实h)"), {});
    if (onePhase)
        leaves(kFfOnePhase, QStringLiteral("5172F"));
    else
        leaves(kFfThreePhase, QStringLiteral("5172F"));
    add(QStringLiteral("5172Q"), QStringLiteral("5172Fwave motion data(实h)"), {});
    leaves(kQq, QStringLiteral("5172Q"));
    add(QStringLiteral("5172q"), QStringLiteral("alternator parameter"), {});
    leaves(kTt, QStringLiteral("5172q"));

    add(QStringLiteral("5172j"), QStringLiteral("static parameters"), {});
    add(QStringLiteral("5172r"), QStringLiteral("阻性参数"), QStringLiteral("5172j"));
    // Branch keys run 5172r0 to 5172r8; i = 4 is step 5 and reads "100% load".
    for (int i = 0; i < kStaticStepCount; ++i)
        add(QStringLiteral("5172r%1").arg(i), QStringLiteral("%1% load").arg(staticStepLoad(i + 1)),
            QStringLiteral("5172r"));
    for (int i = 0; i < kStaticStepCount; ++i) {
        const QString parent = QStringLiteral("5172r%1").arg(i);
        const QString load = QString::number(staticStepLoad(i + 1)) + QLatin1Char('%');
        auto stepLeaves = [&](const auto& list) {
            for (const StepItem& item : list)
                add(QStringLiteral("pp%1").arg(i + 1) + QString::fromLatin1(item.cell),
                    QString::fromUtf8(item.name) + load, parent);
        };
        if (onePhase)
            stepLeaves(kStepOnePhaseHead);
        else
            stepLeaves(kStepThreePhaseHead);
        stepLeaves(kStepTail);
    }

    add(QStringLiteral("5172s"), QStringLiteral("瞬态参数"), {});
    add(QStringLiteral("5172tj"), QStringLiteral("突加参数"), QStringLiteral("5172s"));
    add(QStringLiteral("5172tx"), QStringLiteral("突卸参数"), QStringLiteral("5172s"));
    leaves(kXxIncrease, QStringLiteral("5172tj"));
    leaves(kXxDecrease, QStringLiteral("5172tx"));
    return nodes;
}

struct Tree {
    std::vector<CatalogueNode> nodes;
    QHash<QString, int> byKey;
    // byKey maps each key to its node's index; all keys of a tree differ, and QHash::insert would
    // let a later duplicate replace an earlier one.
    explicit Tree(bool onePhase) : nodes(buildTree(onePhase)) {
        for (int i = 0; i < int(nodes.size()); ++i)
            byKey.insert(nodes[size_t(i)].key, i);
    }
};

const Tree& tree(bool onePhase) {
    // Function-local statics: both trees are built on the first call and shared by every later
    // one.
    static const Tree three(false);
    static const Tree one(true);
    return onePhase ? one : three;
}

// The digit at a position of a code, or -1.
int digitAt(const QString& code, qsizetype at) {
    // Non-ASCII digits count as no digit as well.
    if (at < 0 || at >= code.size()) return -1;
    const QChar c = code.at(at);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

} // namespace

const std::vector<CatalogueNode>& catalogueNodes(bool onePhase) {
    return tree(onePhase).nodes;
}

bool isItemKey(const QString& key) {
    // "ff0" is a leaf key; "5172F" is not, since '5' differs from '1'.
    return key.size() >= 2 && key.at(0) == key.at(1);
}

QString itemCode(const QString& key) {
    return key.mid(2);
}

std::optional<CatalogueItem> findCatalogueItem(bool onePhase, const QString& key) {
    const Tree& t = tree(onePhase);
    const auto it = t.byKey.constFind(key);
    // A key must be in this phase mode's tree and be a leaf key; roots and branches stop here.
    if (it == t.byKey.constEnd() || !isItemKey(key)) return std::nullopt;
    const auto category = categoryOfKey(key);
    // A leaf without a category from categoryOfKey is not returned either.
    if (!category) return std::nullopt;
    const CatalogueNode& node = t.nodes[size_t(it.value())];
    return CatalogueItem{node.key, node.text, itemCode(key), *category};
}

int staticStepLoad(int step) {
    // Step 1 gives 0, step 5 gives 100, step 6 gives p = 125 and so 75, step 9 gives 0.
    const int p = 25 * (step - 1);
    return p <= 100 ? p : 200 - p;
}

std::optional<StaticBookCell> staticBookCell(const QString& ppCode) {
    // For a code longer than four characters the characters between the third and the last are not
    // read.
    if (ppCode.size() < 4) return std::nullopt;
    const int sheet = digitAt(ppCode, 0);
    const int tens = digitAt(ppCode, 1);
    const int units = digitAt(ppCode, 2);
    const int column = digitAt(ppCode, ppCode.size() - 1);
    if (sheet < 0 || tens < 0 || units < 0 || column < 0) return std::nullopt;
    return StaticBookCell{sheet, tens * 10 + units, column};
}

std::optional<CurveBookCell> curveBookCell(const QString& xxCode) {
    const int sheet = digitAt(xxCode, 0);
    const int column = digitAt(xxCode, xxCode.size() - 1);
    if (sheet < 0 || column < 0) return std::nullopt;
    // "16" gives sheet 1, column 6 on row 13; a one-character code uses its digit for both, and an
    // empty one gives nullopt.
    return CurveBookCell{sheet, kCurveResultsRow, column};
}

} // namespace station
