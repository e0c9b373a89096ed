/*
 * A widget that draws subsets of float values over a fixed count of points with QCustomPlot,
 * driven by numeric identifiers. set, get and invoke look each identifier up in a sorted table
 * that gives its type, default and read-only flag. Values live in a subsets x points ring whose
 * oldest slot is head_. Changes mark data or structure dirty, and scheduleSync queues one sync,
 * which pushes values into the graphs and applies look, interactions and view before replotting.
 * Text tables are drawn on a buffered layer of their own.
 */
#include "platform/charts/graph_control.h"

#include "platform/charts/axis_format.h"
#include "platform/charts/plot_support.h"
#include "platform/runtime/errors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <qcustomplot.h>

namespace platform {

namespace {

// Indices go up to 2^20 - 1, so each one fits the 21-bit field that indexKey and GraphTable::key
// give it.
constexpr int kMaxIndex = (1 << 20) - 1;
constexpr int kMarkerLimit = 200; // markers only while this few points are in view

// Packs the id above bit 42 and the two indices into 21-bit fields. For example, id 5 with indices
// 2 and 3 gives (5 << 42) | (2 << 21) | 3. checkIndex keeps the indices small enough that the
// fields never overlap.
quint64 indexKey(int id, int i1, int i2) {
    return (static_cast<quint64>(static_cast<quint32>(id)) << 42) |
           (static_cast<quint64>(static_cast<quint32>(i1)) << 21) |
           static_cast<quint64>(static_cast<quint32>(i2));
}

void checkIndex(int index) {
    if (index < 0 || index > kMaxIndex) platform::raise(9);
}

// A whole-number colour as the windows pass it: red in the low byte.
QColor colourOf(int rgb) {
    // For example, 0x8040FF gives red 255, green 64 and blue 128.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QColor defaultSubsetColour(int subset) {
    static const QColor palette[] = {QColor(198, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 198),
                                     QColor(200, 120, 0), QColor(128, 0, 128), QColor(0, 128, 128),
                                     QColor(0, 0, 198),   QColor(96, 96, 96),  QColor(160, 80, 40)};
    // Subsets past the ninth wrap back to the start of the palette.
    return palette[subset % 9];
}

// Ticks at whole points only; their labels are the point labels or numbers.
class PointTicker : public QCPAxisTicker {
  public:
    std::function<QString(double)> label;

  protected:
    double getTickStep(const QCPRange& range) override {
        // Steps are rounded and are at least 1, so ticks fall only on whole point keys.
        return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
    }
    // label must be set before the axis draws. applyLook sets it on each ticker before installing
    // that ticker.
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return label(tick); }
};

} // namespace

// The table annotation: tables of text cells drawn over the top of the plot
// on a layer of their own, so a new readout redraws only that layer.
class GraphTable : public QCPLayerable {
  public:
    // One table's cells, keyed by key(row, column). Missing entries read as empty text, colour 0
    // and, in draw, a width of 6 digits.
    struct Table {
        int rows = 0;
        int columns = 0;
        QHash<quint64, QString> texts;
        QHash<quint64, int> colours;
        QHash<quint64, int> cellSettings;
        QHash<int, int> columnWidths;
    };

    GraphTable(QCustomPlot* plot, const QString& layer) : QCPLayerable(plot, layer) {}

    // Tables are kept by number, but only table 0 is ever drawn, whatever selected is.
    QHash<int, Table> tables;
    int selected = 0;
    bool shown = false;
    QColor back = QColor(255, 255, 255);

    // operator[] creates the selected table on first use, so setters can size it. Readers use find
    // instead, so reading never creates one.
    Table& current() { return tables[selected]; }
    const Table* find(int t) const {
        auto it = tables.constFind(t);
        return it == tables.constEnd() ? nullptr : &it.value();
    }
    static quint64 key(int r, int c) { return (static_cast<quint64>(r) << 21) | static_cast<quint64>(c); }
    // Checks against the selected table, which current() creates at 0 x 0 if needed. Every cell is
    // therefore out of range, and raises 9, until rows and columns are set.
    void checkCell(int r, int c) {
        const Table& t = current();
        if (r < 0 || c < 0 || r >= t.rows || c >= t.columns) platform::raise(9);
    }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    // Clipped to the whole viewport rather than the axis rect, so a wide table is not cut off at
    // the plot's edge.
    QRect clipRect() const override { return mParentPlot->viewport(); }
    void draw(QCPPainter* painter) override {
        const Table* t = find(0);
        if (!shown || !t || t->rows <= 0 || t->columns <= 0) return;
        QFont font(QStringLiteral("Arial"), 9);
        painter->setFont(font);
        const QFontMetrics fm(font);
        const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
        const int rowHeight = fm.height() + 4;
        QVector<int> widths(t->columns);
        int total = 0;
        for (int c = 0; c < t->columns; ++c) {
            // A width in digits, but never narrower than the column's own texts.
            int width = std::max(1, t->columnWidths.value(c, 6)) * charWidth;
            for (int r = 0; r < t->rows; ++r)
                width = std::max(width, fm.horizontalAdvance(t->texts.value(key(r, c))));
            // Adds 3 pixels of padding on each side of the text, matching the cellRect inset
            // below.
            widths[c] = width + 6;
            total += widths[c];
        }
        const QRect area = mParentPlot->axisRect()->rect();
        // The table hangs from the top left of the axis rect, 4 pixels in.
        QRect frame(area.left() + 4, area.top() + 4, total, rowHeight * t->rows);
        painter->setPen(QPen(QColor(64, 64, 64)));
        painter->setBrush(back);
        painter->drawRect(frame);
        for (int r = 0; r < t->rows; ++r) {
            int x = frame.left();
            for (int c = 0; c < t->columns; ++c) {
                const QRect cellRect(x + 3, frame.top() + r * rowHeight, widths[c] - 6, rowHeight);
                // Colour 0, the default, is black.
                painter->setPen(colourOf(t->colours.value(key(r, c), 0)));
                painter->drawText(cellRect, Qt::AlignVCenter | Qt::AlignLeft, t->texts.value(key(r, c)));
                x += widths[c];
            }
        }
    }
};

GraphControl::GraphControl(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    // Handles count up from 0x4001 across all controls in the process, each new control taking the
    // next number.
    static int handles = 0x4000;
    handle_ = ++handles;
    plot_->setGeometry(rect());
    plot_->setMouseTracking(true);
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setPlottingHint(QCP::phCacheLabels, true);
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(
        0, 0, new QCPTextElement(plot_, QString(), QFont(QStringLiteral("Arial"), 10, QFont::Bold)));
    // The legend leaves the axis-rect inset. applyLook puts it in a layout row of its own while it
    // is shown.
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->legend->setVisible(false);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setWrap(9);
    plot_->legend->setFont(QFont(QStringLiteral("Arial"), 8));
    // The wheel zooms x only; the y range follows the data in applyView.
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    // The table layer sits above the legend and is buffered, so RedrawTable can replot that layer
    // alone.
    plot_->addLayer(QStringLiteral("table"), plot_->layer(QStringLiteral("legend")), QCustomPlot::limAbove);
    plot_->layer(QStringLiteral("table"))->setMode(QCPLayer::lmBuffered);
    table_ = new GraphTable(plot_, QStringLiteral("table"));
    connect(plot_, &QCustomPlot::mouseMove, this, &GraphControl::onMouseMove);
    // onXRangeChanged ignores range changes made during sync, using inSync_. Any other range
    // change counts as a user zoom.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &GraphControl::onXRangeChanged);
    // Sets up the 1 x 1 grid and queues the first sync.
    resizeData(1, 1);
}

GraphControl::~GraphControl() = default;

// ---- identifier table ------------------------------------------------------------

namespace {

using G = GraphControl;
using T = GraphControl::ValueType;
using R = GraphControl::Role;

// The tables of docs/graph-identifiers.md in one: type, role, default, read-only.
// Sorted by identifier.
constexpr G::Identifier kIdentifiers[] = {
    {G::Handle, T::Int, R::Behaviour, 0, true},
    {G::BufferedDrawing, T::Bool, R::LookOnly},
    {G::Title, T::Text, R::Behaviour},
    {G::Subtitle, T::Text, R::Behaviour},
    {G::Subsets, T::Int, R::Behaviour, 1},
    {G::Points, T::Int, R::Behaviour, 1},
    {G::ScrollingStyle, T::Int, R::LookOnly},
    {G::WheelZoomOption, T::Bool, R::Behaviour, 1},
    {G::BoxZoomOption, T::Bool, R::Behaviour, 1},
    {G::GridLineStyle, T::Int, R::LookOnly},
    {G::HorizontalGrid, T::Bool, R::Behaviour},
    {G::VerticalGrid, T::Bool, R::Behaviour},
    {G::ShowLegend, T::Bool, R::Behaviour},
    {G::YAxisLabel, T::Text, R::Behaviour},
    {G::XAxisLabel, T::Text, R::Behaviour},
    {G::PointsInView, T::Int, R::Behaviour},
    {G::PlottingMethod, T::Int, R::Behaviour},
    {G::FontSizeStep, T::Int, R::LookOnly},
    {G::PointMarkers, T::Bool, R::Behaviour},
    {G::CursorPromptStyle, T::Int, R::LookOnly},
    {G::FollowNewest, T::Int, R::Behaviour},
    {G::YRangeMode, T::Int, R::Behaviour},
    {G::YMinimum, T::Int, R::Behaviour},
    {G::YMaximum, T::Int, R::Behaviour},
    {G::DataTableUnderPlot, T::Bool, R::LookOnly},
    {G::PointLabelsOnXAxis, T::Bool, R::Behaviour, 1},
    {G::PointLabelPattern, T::Text, R::LookOnly},
    {G::ValuePromptPattern, T::Text, R::LookOnly},
    {G::LegendStyle, T::Int, R::LookOnly},
    {G::Action, T::Int, R::Behaviour},
    {G::SetUpDrawing, T::Any, R::Method},
    {G::CopyPicture, T::Any, R::Method},
    {G::PointValue, T::Float, R::Behaviour},
    {G::SubsetLabel, T::Text, R::Behaviour},
    {G::PointLabel, T::Text, R::Behaviour},
    {G::SubsetColour, T::Colour, R::Behaviour},
    {G::SubsetPointType, T::Int, R::LookOnly},
    {G::SubsetLineType, T::Int, R::LookOnly},
    {G::SubsetLineWidth, T::Int, R::LookOnly},
    {G::TablePosition, T::Int, R::LookOnly},
    {G::ShowAnnotations, T::Bool, R::LookOnly},
    {G::ZoomFirstX, T::Double, R::Behaviour, 0, true},
    {G::ZoomLastX, T::Double, R::Behaviour, 0, true},
    {G::FirstPointInView, T::Int, R::Behaviour},
    {G::Shadows, T::Bool, R::LookOnly},
    {G::XAxisStyle, T::Int, R::LookOnly},
    {G::AllowAppending, T::Bool, R::LookOnly},
    {G::YLabelFormat, T::Text, R::Behaviour},
    {G::MouseMoveEvents, T::Bool, R::LookOnly},
    {G::ZoomStyle, T::Int, R::LookOnly},
    {G::CursorShape, T::Int, R::LookOnly},
    {G::CursorXPrompt, T::Bool, R::LookOnly},
    {G::CursorYPrompt, T::Bool, R::LookOnly},
    {G::TableSelect, T::Int, R::Behaviour},
    {G::TableRows, T::Int, R::Behaviour},
    {G::TableColumns, T::Int, R::Behaviour},
    {G::TableWidth, T::Int, R::LookOnly},
    {G::TableBorder, T::Int, R::LookOnly},
    {G::TableBackColour, T::Colour, R::Behaviour, 0xFFFFFF},
    {G::TableTextSize, T::Int, R::LookOnly},
    {G::ShowTable, T::Bool, R::Behaviour},
    {G::HorizontalScrollBar, T::Bool, R::LookOnly},
    {G::TableCellType, T::Int, R::LookOnly},
    {G::TableColumnWidth, T::Int, R::Behaviour},
    {G::TableCellText, T::Text, R::Behaviour},
    {G::TableCellColour, T::Colour, R::Behaviour},
    {G::YGridDensity, T::Int, R::LookOnly},
    {G::MousePosition, T::Any, R::Method},
    {G::RedrawTable, T::Any, R::Method},
    {G::SetUpDrawingAgain, T::Any, R::Method},
    {G::PixelToGraph, T::Any, R::Method},
    {G::FixedFontSizes, T::Bool, R::LookOnly},
    {G::FontScale, T::Int, R::LookOnly},
    {G::DrawingEngine, T::Int, R::LookOnly},
    {G::XAxisOnWholePoints, T::Bool, R::LookOnly},
    {G::YTickDensity, T::Int, R::LookOnly},
    {G::AppendValues, T::Any, R::Behaviour},
    {G::AppendLabel, T::Text, R::Behaviour},
};

// The check requires strictly increasing ids, so a duplicate id fails it too.
constexpr bool sortedById() {
    for (std::size_t i = 1; i < std::size(kIdentifiers); ++i)
        if (kIdentifiers[i - 1].id >= kIdentifiers[i].id) return false;
    return true;
}
static_assert(sortedById(), "the identifier table is looked up by binary search");

} // namespace

std::span<const GraphControl::Identifier> GraphControl::identifiers() {
    return kIdentifiers;
}

const GraphControl::Identifier* GraphControl::identifier(int id) {
    // lower_bound finds the first row whose id is not below the one asked for. Only an equal id
    // counts as a match; otherwise the id is unknown and null is returned.
    const auto it = std::lower_bound(std::begin(kIdentifiers), std::end(kIdentifiers), id,
                                     [](const Identifier& row, int key) { return row.id < key; });
    return it != std::end(kIdentifiers) && it->id == id ? it : nullptr;
}

GraphControl::ValueType GraphControl::typeOf(int id) {
    const Identifier* row = identifier(id);
    // Unknown ids and methods report Any, which convert passes through untouched.
    return row && row->role != Role::Method ? row->type : ValueType::Any;
}

QVariant GraphControl::convert(int id, const QVariant& value) {
    const ValueType type = typeOf(id);
    if (type == ValueType::Any) return value;
    // A valid but null value reads as empty text for Text ids. Any other missing or null value
    // raises 94.
    if (!value.isValid() || value.isNull()) {
        if (type == ValueType::Text && value.isValid()) return QString();
        platform::raise(94);
    }
    bool ok = false;
    switch (type) {
    case ValueType::Bool: {
        if (value.typeId() == QMetaType::Bool) return value.toBool();
        const double d = value.toDouble(&ok);
        // Numbers count as true when they are non-zero, so 0.5 is true.
        if (ok) return d != 0;
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        platform::raise(13);
    }
    case ValueType::Int:
    case ValueType::Colour: {
        // A true flag becomes -1 and false becomes 0.
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
        // Text is read in the C locale, with "." as separator and surrounding blanks trimmed.
        double d = value.typeId() == QMetaType::QString
                       ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                       : value.toDouble(&ok);
        if (!ok || std::isnan(d)) platform::raise(13);
        // Rounding follows the current mode, which by default rounds to nearest with ties to even:
        // 2.5 gives 2 and 3.5 gives 4. A result beyond the int range raises 6.
        d = std::nearbyint(d);
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) platform::raise(6);
        return static_cast<int>(d);
    }
    case ValueType::Float: {
        const double d = value.typeId() == QMetaType::QString
                             ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                             : value.toDouble(&ok);
        if (!ok || std::isnan(d)) platform::raise(13);
        // A value beyond the largest float raises 6.
        if (std::fabs(d) > std::numeric_limits<float>::max()) platform::raise(6);
        return static_cast<float>(d);
    }
    case ValueType::Double: {
        // Double values use the variant's own conversion, and a NaN passes through.
        const double d = value.toDouble(&ok);
        if (!ok) platform::raise(13);
        return d;
    }
    case ValueType::Text:
        if (!value.canConvert<QString>()) platform::raise(13);
        return value.toString();
    case ValueType::Any:
        break;
    }
    return value;
}

QVariant GraphControl::defaultOf(int id) {
    const Identifier* row = identifier(id);
    // Defaults come from the table as whole numbers and are cast to the id's type: Subsets gives 1
    // and TableBackColour gives 0xFFFFFF. Unknown ids and methods give an invalid value.
    const int d = row ? row->defaultValue : 0;
    switch (typeOf(id)) {
    case ValueType::Bool:
        return d != 0;
    case ValueType::Int:
    case ValueType::Colour:
        return d;
    case ValueType::Float:
        return static_cast<float>(d);
    case ValueType::Double:
        return static_cast<double>(d);
    case ValueType::Text:
        return QString();
    case ValueType::Any:
        break;
    }
    return {};
}

// ---- set and get ---------------------------------------------------------------

void GraphControl::set(int id, const QVariant& value) {
    // Read-only ids, such as Handle and the zoom bounds, raise 382 before any conversion.
    if (const Identifier* row = identifier(id); row && row->readOnly) platform::raise(382);
    // Append ids bypass conversion here, because vset converts each part itself.
    if (id == AppendLabel || id == AppendValues) {
        vset(id, value);
        return;
    }
    const QVariant v = convert(id, value);
    switch (id) {
    case Subsets:
    case Points:
        // A count below 1 raises 380. Otherwise the resize keeps whatever data fits and schedules
        // a sync.
        if (v.toInt() < 1) platform::raise(380);
        if (id == Subsets)
            resizeData(v.toInt(), points_);
        else
            resizeData(subsets_, v.toInt());
        break;
    case PointsInView:
    case FirstPointInView:
        if (v.toInt() < 0) platform::raise(380);
        // A new view request overrides any zoom the user made, so applyView sets the range again.
        userZoomed_ = false;
        break;
    case TableSelect:
        if (v.toInt() < 0) platform::raise(380);
        table_->selected = v.toInt();
        break;
    case TableRows:
    case TableColumns:
        // Sizes apply to the selected table, which is created here if it is new.
        if (v.toInt() < 0 || v.toInt() > kMaxIndex) platform::raise(380);
        (id == TableRows ? table_->current().rows : table_->current().columns) = v.toInt();
        break;
    case ShowTable:
        table_->shown = v.toBool();
        break;
    case TableBackColour:
        table_->back = colourOf(v.toInt());
        break;
    case Action:
        settings_.insert(id, v);
        // The action is stored and carried out at once, and no sync is queued for it.
        if (v.toInt() == RebuildAndRedraw)
            redraw();
        else if (v.toInt() == RestoreFullView)
            restoreFullView();
        return;
    default:
        break;
    }
    // Every other setting is stored as converted, and the next sync applies it.
    settings_.insert(id, v);
    scheduleSync();
}

void GraphControl::set(int id, int index, const QVariant& value) {
    checkIndex(index);
    const QVariant v = convert(id, value);
    switch (id) {
    case PointValue:
        set(id, 0, index, value);
        return;
    case PointLabel:
        checkPoint(index);
        // The label is stored at the point's ring slot, the same place its values use.
        labelSlot(slot(index)) = v.toString();
        dataDirty_ = true;
        break;
    case TableColumnWidth:
        // Only columns of the selected table can take a width; any other index raises 9.
        if (index >= table_->current().columns) platform::raise(9);
        table_->current().columnWidths.insert(index, v.toInt());
        break;
    default:
        // Indexed settings without a special case land in indexed_. SubsetColour and SubsetLabel
        // are among them, and applyLook reads both.
        indexed_.insert(indexKey(id, index, 0), v);
        break;
    }
    scheduleSync();
}

void GraphControl::set(int id, int index1, int index2, const QVariant& value) {
    checkIndex(index1);
    checkIndex(index2);
    const QVariant v = convert(id, value);
    switch (id) {
    case PointValue:
        checkSubset(index1);
        checkPoint(index2);
        // Each subset's row is points_ long, and slot gives the point's place in the ring.
        values_[static_cast<std::size_t>(index1) * static_cast<std::size_t>(points_) + slot(index2)] =
            v.toFloat();
        dataDirty_ = true;
        break;
    case TableCellText:
        table_->checkCell(index1, index2);
        table_->current().texts.insert(GraphTable::key(index1, index2), v.toString());
        return; // shown at the next table redraw (459) or redraw
    case TableCellColour:
        table_->checkCell(index1, index2);
        table_->current().colours.insert(GraphTable::key(index1, index2), v.toInt());
        return;
    case TableCellType:
        table_->checkCell(index1, index2);
        table_->current().cellSettings.insert(GraphTable::key(index1, index2), v.toInt());
        return;
    default:
        indexed_.insert(indexKey(id, index1, index2), v);
        break;
    }
    scheduleSync();
}

QVariant GraphControl::get(int id) const {
    switch (id) {
    case Handle:
        return handle_;
    case Subsets:
        return subsets_;
    case Points:
        return points_;
    case ZoomFirstX:
        return zoomFirstX();
    case ZoomLastX:
        return zoomLastX();
    case TableSelect:
        return table_->selected;
    case TableRows:
        // Uses find, not current(), so reading never creates a table; a table that does not exist
        // reports 0.
        return table_->find(table_->selected) ? table_->find(table_->selected)->rows : 0;
    case TableColumns:
        return table_->find(table_->selected) ? table_->find(table_->selected)->columns : 0;
    default:
        return setting(id);
    }
}

QVariant GraphControl::get(int id, int index) const {
    checkIndex(index);
    switch (id) {
    case PointValue:
        return get(id, 0, index);
    case PointLabel:
        return pointLabel(index);
    case TableColumnWidth: {
        const GraphTable::Table* t = table_->find(table_->selected);
        if (!t || index >= t->columns) platform::raise(9);
        return t->columnWidths.value(index, 0);
    }
    default:
        // Indexed values that were never set read as the id's default.
        return indexed_.value(indexKey(id, index, 0), defaultOf(id));
    }
}

QVariant GraphControl::get(int id, int index1, int index2) const {
    checkIndex(index1);
    checkIndex(index2);
    if (id == PointValue) return value(index1, index2);
    if (id == TableCellText || id == TableCellColour || id == TableCellType) {
        const GraphTable::Table* t = table_->find(table_->selected);
        if (!t || index1 >= t->rows || index2 >= t->columns) platform::raise(9);
        const quint64 k = GraphTable::key(index1, index2);
        if (id == TableCellText) return t->texts.value(k);
        return (id == TableCellColour ? t->colours : t->cellSettings).value(k, 0);
    }
    return indexed_.value(indexKey(id, index1, index2), defaultOf(id));
}

void GraphControl::invoke(int id, QVariantList& args) {
    switch (id) {
    case SetUpDrawing:
    case SetUpDrawingAgain:
        return; // look-only set-up calls
    case CopyPicture: {
        // Size arguments are converted as integers, using the type of Points. Missing arguments
        // default to 800 x 400.
        const int w = args.size() > 0 ? convert(Points, args[0]).toInt() : 800;
        const int h = args.size() > 1 ? convert(Points, args[1]).toInt() : 400;
        if (w < 1 || h < 1) platform::raise(380);
        copyPicture(w, h);
        return;
    }
    case MousePosition:
        // Pads the list to two entries, so the last mouse position can be written back into
        // arguments 0 and 1.
        while (args.size() < 2)
            args.append(0);
        args[0] = lastMouse_.x();
        args[1] = lastMouse_.y();
        return;
    case RedrawTable: {
        QCPLayer* layer = plot_->layer(QStringLiteral("table"));
        // A pending sync, or a plot never drawn, gets a full sync. Otherwise only the buffered
        // table layer is replotted, so new cell texts appear without rebuilding the graphs.
        if (syncQueued_ || redraws_ == 0)
            sync();
        else
            layer->replot();
        return;
    }
    case PixelToGraph: {
        // Needs five arguments: pixel x and y are read from arguments 1 and 2, and graph x and y
        // are written into 3 and 4. Argument 0 is not read.
        if (args.size() < 5) platform::raise(5);
        const QPointF g =
            pixelToGraph(QPoint(convert(Points, args[1]).toInt(), convert(Points, args[2]).toInt()));
        args[3] = g.x();
        args[4] = g.y();
        return;
    }
    default:
        platform::raise(5);
    }
}

void GraphControl::vset(int id, const QVariant& data) {
    if (id == AppendLabel) {
        appendPointLabel(convert(id, data).toString());
    } else if (id == AppendValues) {
        std::vector<float> values;
        // Each list entry is converted as a point value, so an entry that convert rejects raises
        // just as in set.
        const QVariantList list = data.toList();
        values.reserve(static_cast<std::size_t>(list.size()));
        for (const QVariant& v : list)
            values.push_back(convert(PointValue, v).toFloat());
        appendPoint(values);
    } else {
        platform::raise(380);
    }
}

void GraphControl::appendPointLabel(const QString& label) {
    // The label waits for the next appendPoint, which stores it with the new point.
    pendingLabel_ = label;
}

void GraphControl::appendPoint(std::span<const float> values) {
    const std::size_t n = static_cast<std::size_t>(points_);
    const std::size_t newest = head_; // the oldest slot becomes the newest point
    // For example, with 4 points and head_ at 0, the value lands in slot 0 and head_ moves to 1.
    // Slot 1 is then the oldest and slot 0 the newest.
    head_ = (head_ + 1) % n;
    for (int s = 0; s < subsets_; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        // Subsets without a value get 0, and extra values are ignored.
        values_[i * n + newest] = i < values.size() ? values[i] : 0.0f;
    }
    // The label list exists only once some label has been given, so until then an empty label
    // costs nothing.
    if (!pendingLabel_.isEmpty() || !labels_.empty()) labelSlot(newest) = std::move(pendingLabel_);
    pendingLabel_.clear();
    dataDirty_ = true;
    scheduleSync();
}

// ---- data --------------------------------------------------------------------------

void GraphControl::resizeData(int subsets, int points) {
    const std::size_t n = static_cast<std::size_t>(points);
    // The new ring is laid out in logical order, oldest first, so head_ can restart at 0. The
    // oldest min(points, points_) points are the ones kept.
    std::vector<float, ZeroPagesAllocator<float>> values(static_cast<std::size_t>(subsets) * n);
    // If labels were never allocated, they stay unallocated.
    std::vector<QString> labels(labels_.empty() ? 0 : n);
    const int keepPoints = std::min(points, points_);
    // values_ is empty before the first resize, so nothing is copied then.
    for (int p = 0; p < keepPoints && !values_.empty(); ++p) {
        if (!labels_.empty()) labels[static_cast<std::size_t>(p)] = labels_[slot(p)];
        for (int s = 0; s < std::min(subsets, subsets_); ++s)
            values[static_cast<std::size_t>(s) * n + static_cast<std::size_t>(p)] =
                values_[static_cast<std::size_t>(s) * static_cast<std::size_t>(points_) + slot(p)];
    }
    values_.swap(values);
    labels_.swap(labels);
    subsets_ = subsets;
    points_ = points;
    head_ = 0;
    // New sizes need new graphs, which the next sync rebuilds. Any user zoom is dropped.
    structureDirty_ = true;
    dataDirty_ = true;
    userZoomed_ = false;
    scheduleSync();
}

QString GraphControl::labelAt(std::size_t slot) const {
    return labels_.empty() ? QString() : labels_[slot];
}

QString& GraphControl::labelSlot(std::size_t slot) {
    // Allocates the label list on the first write, one entry per point.
    if (labels_.empty()) labels_.resize(static_cast<std::size_t>(points_));
    return labels_[slot];
}

void GraphControl::checkSubset(int subset) const {
    if (subset < 0 || subset >= subsets_) platform::raise(9);
}

void GraphControl::checkPoint(int point) const {
    if (point < 0 || point >= points_) platform::raise(9);
}

float GraphControl::value(int subset, int point) const {
    checkSubset(subset);
    checkPoint(point);
    return values_[static_cast<std::size_t>(subset) * static_cast<std::size_t>(points_) + slot(point)];
}

QString GraphControl::pointLabel(int point) const {
    checkPoint(point);
    return labelAt(slot(point));
}

// ---- drawing -----------------------------------------------------------------------

void GraphControl::scheduleSync() {
    // Several changes in one pass of the event loop share a single sync.
    if (syncQueued_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct sync in between clears the flag, which makes this queued call do nothing.
            if (syncQueued_) sync();
        },
        Qt::QueuedConnection);
}

void GraphControl::redraw() {
    sync();
}

void GraphControl::restoreFullView() {
    userZoomed_ = false;
    sync();
}

namespace {

// Whether a graph already shows a subset's ring of values (oldest at head), read without
// taking a copy of a shared buffer.
bool holds(const QCPGraphDataContainer& data, const float* src, std::size_t n, std::size_t head) {
    // A size mismatch counts as not holding. Values are compared exactly, after widening each
    // float to double.
    if (std::size_t(data.size()) != n) return false;
    auto it = data.constBegin();
    for (std::size_t p = 0; p < n; ++p, ++it)
        if (it->value != double(src[(head + p) % n])) return false;
    return true;
}

} // namespace

void GraphControl::sync() {
    syncQueued_ = false;
    // inSync_ marks range changes made here, so onXRangeChanged does not take them for a user
    // zoom.
    inSync_ = true;
    // The plot is fitted to the widget, and its viewport to the plot's rect, before anything is
    // laid out.
    if (plot_->geometry() != rect()) plot_->setGeometry(rect());
    if (plot_->viewport() != plot_->rect()) plot_->setViewport(plot_->rect());
    if (structureDirty_) rebuildGraphs();
    if (dataDirty_) {
        const std::size_t n = static_cast<std::size_t>(points_);
        // Only subsets that have a graph are written.
        for (int s = 0; s < subsets_ && s < plot_->graphCount(); ++s) {
            const float* src = values_.data() + static_cast<std::size_t>(s) * n;
            // A subset whose graph already holds its values is skipped, so that graph's data is
            // not written.
            if (holds(*plot_->graph(s)->data(), src, n, head_)) continue;
            auto it = plot_->graph(s)->data()->begin();
            // Two straight runs: from the oldest slot to the end, then the start.
            const std::size_t first = n - head_;
            for (std::size_t p = 0; p < first; ++p)
                (it + static_cast<qsizetype>(p))->value = src[head_ + p];
            for (std::size_t p = first; p < n; ++p)
                (it + static_cast<qsizetype>(p))->value = src[p - first];
        }
        dataDirty_ = false;
    }
    applyLook();
    applyInteractions();
    applyView();
    // The replot is queued. redraws_ counts syncs; 0 means the plot was never laid out, and the
    // readers below check for that.
    plot_->replot(QCustomPlot::rpQueuedRefresh);
    ++redraws_;
    inSync_ = false;
}

void GraphControl::rebuildGraphs() {
    plot_->clearGraphs();
    QVector<QCPGraphData> points(points_);
    // Point p sits at key p + 1, so keys run from 1 to points_, oldest first.
    for (int p = 0; p < points_; ++p)
        points[p] = QCPGraphData(p + 1, 0);
    // The graphs share one buffer until values are written into one; the write
    // then gives it its own, once, not per point.
    for (int s = 0; s < subsets_; ++s) {
        QCPGraph* graph = plot_->addGraph();
        graph->setAdaptiveSampling(true);
        // Passing true marks the keys as already sorted.
        graph->data()->set(points, true);
    }
    structureDirty_ = false;
}

void GraphControl::applyLook() {
    QString title = setting(Title).toString();
    const QString subtitle = setting(Subtitle).toString();
    // A subtitle goes on a second line of the title.
    if (!subtitle.isEmpty()) title += QLatin1Char('\n') + subtitle;
    static_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0))->setText(title);
    plot_->xAxis->setLabel(setting(XAxisLabel).toString());
    plot_->yAxis->setLabel(setting(YAxisLabel).toString());
    plot_->xAxis->grid()->setVisible(boolSetting(VerticalGrid));
    plot_->yAxis->grid()->setVisible(boolSetting(HorizontalGrid));

    const int method = intSetting(PlottingMethod);
    int count = intSetting(PointsInView);
    if (count <= 0 || count > points_) count = points_;
    // Markers show when they are asked for and at most 200 points are in view. They always show
    // for plotting methods 1 and 2, and method 1 draws markers without lines.
    const bool markers = (boolSetting(PointMarkers) && count <= kMarkerLimit) || method == 1 || method == 2;
    bool anyLabel = false;
    for (int s = 0; s < plot_->graphCount(); ++s) {
        QCPGraph* graph = plot_->graph(s);
        const QVariant colour = indexed_.value(indexKey(SubsetColour, s, 0));
        // A SubsetColour set for this subset wins over the palette.
        const QColor c = colour.isValid() ? colourOf(colour.toInt()) : defaultSubsetColour(s);
        graph->setPen(QPen(c));
        graph->setLineStyle(method == 1 ? QCPGraph::lsNone : QCPGraph::lsLine);
        graph->setScatterStyle(markers ? QCPScatterStyle(QCPScatterStyle::ssDisc, 4) : QCPScatterStyle());
        const QString name = indexed_.value(indexKey(SubsetLabel, s, 0)).toString();
        graph->setName(name);
        // Subsets without a label stay out of the legend.
        if (name.isEmpty())
            graph->removeFromLegend();
        else {
            graph->addToLegend();
            anyLabel = true;
        }
    }
    // The legend takes a layout row of its own only while it is shown.
    QCPLayoutGrid* grid = plot_->plotLayout();
    const bool showLegend = boolSetting(ShowLegend) && anyLabel;
    const bool placed = plot_->legend->layout() == grid;
    if (showLegend && !placed) {
        // The legend goes into a new bottom row with a tiny stretch factor, so it takes only the
        // height it needs. take and simplify remove that row again when the legend is hidden.
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->addElement(row, 0, plot_->legend);
        grid->setRowStretchFactor(row, 0.001);
    } else if (!showLegend && placed) {
        grid->take(plot_->legend);
        grid->simplify();
    }
    plot_->legend->setVisible(showLegend);

    auto xTicker = QSharedPointer<PointTicker>::create();
    if (boolSetting(PointLabelsOnXAxis)) {
        xTicker->label = [this](double tick) {
            // Tick k shows point k - 1, because keys start at 1. Ticks that fall outside the
            // points get no label.
            const long long k = std::llround(tick) - 1;
            return k >= 0 && k < points_ ? labelAt(slot(static_cast<int>(k))) : QString();
        };
    } else {
        // Without point labels, the ticks show whole point numbers.
        xTicker->label = [](double tick) { return plainNumberText(std::round(tick)); };
    }
    plot_->xAxis->setTicker(xTicker);
    // The y labels follow YLabelFormat, which is parsed afresh on each sync.
    plot_->yAxis->setTicker(QSharedPointer<PatternTicker<QCPAxisTicker>>::create(
        parseAxisPattern(setting(YLabelFormat).toString())));
}

void GraphControl::applyInteractions() {
    plot_->setSelectionRectMode(boolSetting(BoxZoomOption) ? QCP::srmZoom : QCP::srmNone);
    plot_->setInteraction(QCP::iRangeZoom, boolSetting(WheelZoomOption));
}

void GraphControl::applyView() {
    int count = intSetting(PointsInView);
    if (count <= 0 || count > points_) count = points_;
    int first = intSetting(FirstPointInView);
    // FollowNewest shows the last count points.
    if (intSetting(FollowNewest) != 0) first = points_ - count;
    // For example, 100 points with 20 in view and FirstPointInView at 90 clamp to first 80, which
    // gives a range of 81 to 100. A single point in view gets 0.5 on either side.
    first = std::clamp(first, 0, points_ - count);
    // A mouse zoom is left alone until a view setting, a data resize or RestoreFullView clears
    // userZoomed_.
    if (!userZoomed_) {
        if (count > 1)
            plot_->xAxis->setRange(first + 1, first + count);
        else
            plot_->xAxis->setRange(first + 0.5, first + 1.5);
    }
    const QCPRange xr = plot_->xAxis->range();
    // The visible point indices come from the current x range, zoomed or not, clamped to the data.
    // A range of 81 to 100 gives indices 80 to 99.
    const int from = std::clamp(static_cast<int>(std::floor(xr.lower)) - 1, 0, points_ - 1);
    const int to = std::clamp(static_cast<int>(std::ceil(xr.upper)) - 1, 0, points_ - 1);

    const int mode = intSetting(YRangeMode);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    const std::size_t n = static_cast<std::size_t>(points_);
    for (int s = 0; s < subsets_; ++s) {
        const float* src = values_.data() + static_cast<std::size_t>(s) * n;
        for (int p = from; p <= to; ++p) {
            const float v = src[slot(p)];
            lo = std::min(lo, static_cast<double>(v));
            hi = std::max(hi, static_cast<double>(v));
        }
    }
    // When no value moved the bounds, they become 0. A flat run then widens by 1 either way,
    // before the 5% padding.
    if (!(hi >= lo)) lo = hi = 0;
    if (hi == lo) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    // YRangeMode 1 takes the minimum from YMinimum, 2 takes the maximum from YMaximum, and 3 takes
    // both. A range that ends up empty or inverted is given a top 1 above lo.
    if (mode == 1 || mode == 3) lo = intSetting(YMinimum);
    if (mode == 2 || mode == 3) hi = intSetting(YMaximum);
    if (hi <= lo) hi = lo + 1;
    // A user zoom keeps its own y range too.
    if (!userZoomed_) plot_->yAxis->setRange(lo, hi);
}

void GraphControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the plot filling the widget.
    plot_->setGeometry(rect());
}

void GraphControl::onXRangeChanged() {
    // Changes made during sync belong to the control itself. Any other change is recorded as a
    // user zoom and reported.
    if (inSync_) return;
    userZoomed_ = true;
    emit zoomed();
}

void GraphControl::onMouseMove(QMouseEvent* event) {
    // Kept for the MousePosition method.
    lastMouse_ = event->position().toPoint();
    emit cursorMoved(static_cast<int>(event->buttons()), static_cast<int>(event->modifiers()), lastMouse_.x(),
                     lastMouse_.y());
}

QPointF GraphControl::pixelToGraph(QPoint pixel) {
    // Syncs first when a sync is pending, nothing has been drawn yet or the widget has changed
    // size, so the axes map the current layout.
    if (syncQueued_ || redraws_ == 0 || plot_->geometry() != rect()) sync();
    return {plot_->xAxis->pixelToCoord(pixel.x()), plot_->yAxis->pixelToCoord(pixel.y())};
}

QPoint GraphControl::graphToPixel(QPointF point) {
    if (syncQueued_ || redraws_ == 0 || plot_->geometry() != rect()) sync();
    return QPointF(plot_->xAxis->coordToPixel(point.x()), plot_->yAxis->coordToPixel(point.y())).toPoint();
}

double GraphControl::zoomFirstX() const {
    // Reads the axis as it stands, without syncing.
    return plot_->xAxis->range().lower;
}
double GraphControl::zoomLastX() const {
    return plot_->xAxis->range().upper;
}

QCustomPlot* GraphControl::plot() {
    if (syncQueued_ || redraws_ == 0) sync();
    return plot_;
}

// ---- pictures ----------------------------------------------------------------------

QByteArray GraphControl::renderSvg(QSize size) {
    if (syncQueued_ || redraws_ == 0) sync();
    QByteArray bytes = plotToSvg(*plot_, size);
    plot_->replot(QCustomPlot::rpQueuedRefresh); // back to the widget's own layout
    return bytes;
}

QImage GraphControl::renderImage(QSize size) {
    if (syncQueued_ || redraws_ == 0) sync();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image is filled white before the plot is painted onto it.
    image.fill(Qt::white);
    QCPPainter painter;
    if (painter.begin(&image)) {
        painter.setRenderHint(QPainter::Antialiasing);
        plot_->toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    plot_->replot(QCustomPlot::rpQueuedRefresh);
    return image;
}

QByteArray GraphControl::copyPicture(int width, int height) {
    const QSize size(width, height);
    const QByteArray svg = renderSvg(size);
    // The clipboard takes ownership of the data; when there is no clipboard, the data is deleted
    // here.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svg);
    // Both an SVG and an image are offered, so a paste can take either.
    mime->setImageData(renderImage(size));
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(mime);
    else
        delete mime;
    return svg;
}

} // namespace platform
