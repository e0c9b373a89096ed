#pragma once
// The data item catalogue: the fixed vocabulary of values a designed template can carry,
// as two trees (three-phase kinds 1..3, one-phase kinds 4..6). Leaf keys begin with a
// category prefix of two equal letters (ff, qq, tt, pp, xx); the code is the key without
// them. Roots and branches begin with "5172" and cannot be dragged. Keys compare with case.
#include "station/templates/template_format.h"

#include <QString>

#include <optional>
#include <vector>

namespace station {

// A node of an item tree; parent is empty for a root.
struct CatalogueNode {
    QString key;
    QString text;
    QString parent;
};

// The nodes of a tree in the order they are added: 302 for three phases, 257 for one phase.
const std::vector<CatalogueNode>& catalogueNodes(bool onePhase);
// The tree of a template kind (one phase above 3).
inline const std::vector<CatalogueNode>& catalogueForKind(int kind) {
    return catalogueNodes(kind > 3);
}

// A leaf key: its second letter equals its first.
bool isItemKey(const QString& key);
// The code of a leaf key: the key from its third character on.
QString itemCode(const QString& key);

// A leaf of a tree looked up by key.
struct CatalogueItem {
    QString key;
    QString text; // the display text, also the placeholder written into the report cell
    QString code;
    TemplateCategory category;
};
std::optional<CatalogueItem> findCatalogueItem(bool onePhase, const QString& key);

// Static steps 1..9 stand for the loads 0, 25, 50, 75, 100, 75, 50, 25, 0 percent.
inline constexpr int kStaticStepCount = 9;
int staticStepLoad(int step);

// tt codes: 0..16 a record box Text2, 17 the date "YYYY-MM-DD", above 17 the time "hh:mm:ss".
inline constexpr int kRecordBoxCount = 17;
inline constexpr int kRecordDateCode = 17;
inline constexpr int kRecordTimeCode = 18;

// qq codes: 0 the reference phase ("A phase" ...), 1..4 the fluctuation singles.
inline constexpr int kFluctPhaseCode = 0;

// A pp code "sRRC": static book sheet s, row RR, column C. nullopt when a character is not a digit
// or the code is shorter than four characters (the last character is the column).
struct StaticBookCell {
    int sheet;
    int row;
    int column;
};
std::optional<StaticBookCell> staticBookCell(const QString& ppCode);

// An xx code "SC": curve sheet S (its first character), column C (its last) of the results row 13.
inline constexpr int kCurveResultsRow = 13;
struct CurveBookCell {
    int sheet;
    int row;
    int column;
};
std::optional<CurveBookCell> curveBookCell(const QString& xxCode);

} // namespace station
