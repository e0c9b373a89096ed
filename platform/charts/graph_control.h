#pragma once
// Graph widget addressed by numeric identifiers (their meanings are listed in
// docs/graph-identifiers.md). It keeps subsets of points with a value per
// subset and point and a label per point, a view window of points, a user zoom,
// a one-row table annotation and the strip-chart append with a rolling buffer.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPLayer;
class QMouseEvent;
class QResizeEvent;

namespace platform {

// An allocator for numbers whose zero is all zero bits: memory comes zeroed from calloc
// and elements are not written at construction, so pages the system hands out zeroed
// stay untouched until used.
template <typename T> struct ZeroPagesAllocator {
    static_assert(std::is_arithmetic_v<T>);
    using value_type = T;
    ZeroPagesAllocator() = default;
    template <typename U> ZeroPagesAllocator(const ZeroPagesAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Value-initialisation would write the zeros calloc already gave.
    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const ZeroPagesAllocator<U>&) const noexcept { return true; }
};

class GraphTable;

class GraphControl : public QWidget {
    Q_OBJECT
  public:
    // The identifiers, as docs/graph-identifiers.md lists them.
    enum Id {
        // data and behaviour
        Handle = 1,
        Title = 11,
        Subtitle = 12,
        Subsets = 13,
        Points = 14,
        WheelZoomOption = 16,
        BoxZoomOption = 19,
        HorizontalGrid = 23,
        VerticalGrid = 27,
        ShowLegend = 31,
        YAxisLabel = 35,
        XAxisLabel = 36,
        PointsInView = 40,
        PlottingMethod = 47,
        PointMarkers = 52,
        FollowNewest = 58,
        YRangeMode = 61,
        YMinimum = 62,
        YMaximum = 63,
        PointLabelsOnXAxis = 86,
        Action = 115,
        PointValue = 135,
        SubsetLabel = 139,
        PointLabel = 140,
        SubsetColour = 141,
        ZoomFirstX = 194,
        ZoomLastX = 195,
        FirstPointInView = 200,
        YLabelFormat = 268,
        TableSelect = 342,
        TableRows = 343,
        TableColumns = 344,
        TableBackColour = 350,
        ShowTable = 354,
        TableColumnWidth = 408,
        TableCellText = 415,
        TableCellColour = 417,
        AppendValues = 3276,
        AppendLabel = 3277,
        // methods
        SetUpDrawing = 119,
        CopyPicture = 125,
        MousePosition = 458,
        RedrawTable = 459,
        SetUpDrawingAgain = 462,
        PixelToGraph = 468,
        // look only: stored and read back
        BufferedDrawing = 3,
        ScrollingStyle = 15,
        GridLineStyle = 21,
        FontSizeStep = 49,
        CursorPromptStyle = 54,
        DataTableUnderPlot = 80,
        PointLabelPattern = 100,
        ValuePromptPattern = 101,
        LegendStyle = 107,
        SubsetPointType = 142,
        SubsetLineType = 143,
        SubsetLineWidth = 144,
        TablePosition = 145,
        ShowAnnotations = 150,
        Shadows = 217,
        XAxisStyle = 231,
        AllowAppending = 251,
        MouseMoveEvents = 279,
        ZoomStyle = 333,
        CursorShape = 336,
        CursorXPrompt = 339,
        CursorYPrompt = 340,
        TableWidth = 348,
        TableBorder = 349,
        TableTextSize = 353,
        HorizontalScrollBar = 378,
        TableCellType = 406,
        YGridDensity = 442,
        FixedFontSizes = 472,
        FontScale = 495,
        DrawingEngine = 531,
        XAxisOnWholePoints = 532,
        YTickDensity = 533,
    };
    enum class ValueType { Any, Bool, Int, Float, Double, Text, Colour };
    enum class Role { Behaviour, Method, LookOnly };
    // One row of the identifier table: the value type a set converts to, the value
    // a get returns before any set (0 / 1 as the type reads it), read-only or not.
    struct Identifier {
        int id;
        ValueType type;
        Role role;
        int defaultValue = 0;
        bool readOnly = false;
    };
    // Every identifier with a meaning, in ascending order.
    static std::span<const Identifier> identifiers();
    // Its row; null for an identifier that is only kept as given.
    static const Identifier* identifier(int id);
    enum ActionCode { RebuildAndRedraw = 0, RestoreFullView = 19 };

    explicit GraphControl(QWidget* parent = nullptr);
    ~GraphControl() override;

    // Properties by identifier, with one or two indexes. Values are converted
    // to the identifier's type (Boolean, whole number, single, text, colour);
    // one that does not convert raises 13, one out of range 380, an index out
    // of range 9. Identifiers not listed are kept as given.
    void set(int id, const QVariant& value);
    void set(int id, int index, const QVariant& value);
    void set(int id, int index1, int index2, const QVariant& value);
    QVariant get(int id) const;
    QVariant get(int id, int index) const;
    QVariant get(int id, int index1, int index2) const;

    // Methods by identifier; by-reference arguments come back in args.
    // 119, 462 (no arguments), 125 (width, height), 458 (x, y), 459 (table),
    // 468 (axis, x, y, fx, fy, 0, 0, 0).
    void invoke(int id, QVariantList& args);

    // The real-time pair: the next point's label, then its values (one per
    // subset). Appending drops the oldest point once every point is in use.
    void vset(int id, const QVariant& data);
    void appendPointLabel(const QString& label);
    void appendPoint(std::span<const float> values);

    int subsetCount() const { return subsets_; }
    int pointCount() const { return points_; }
    float value(int subset, int point) const;
    QString pointLabel(int point) const;

    void redraw();          // action 0
    void restoreFullView(); // action 19
    QPoint lastMousePosition() const { return lastMouse_; }
    QPointF pixelToGraph(QPoint pixel);
    QPoint graphToPixel(QPointF point);
    double zoomFirstX() const;
    double zoomLastX() const;
    bool isZoomed() const { return userZoomed_; }

    // The picture of the graph: SVG on the clipboard (and as the result).
    QByteArray copyPicture(int width, int height);
    QByteArray renderSvg(QSize size);
    QImage renderImage(QSize size);

    QCustomPlot* plot();
    int redrawCount() const { return redraws_; }

  signals:
    // Mouse moved over the plot: buttons, modifiers, x, y in pixels.
    void cursorMoved(int button, int shift, int x, int y);
    // The user zoomed or restored the plot.
    void zoomed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static ValueType typeOf(int id);
    static QVariant convert(int id, const QVariant& value);
    static QVariant defaultOf(int id);
    QVariant setting(int id) const { return settings_.value(id, defaultOf(id)); }
    int intSetting(int id) const { return setting(id).toInt(); }
    bool boolSetting(int id) const { return setting(id).toBool(); }

    void resizeData(int subsets, int points);
    std::size_t slot(int point) const {
        return (head_ + static_cast<std::size_t>(point)) % static_cast<std::size_t>(points_);
    }
    // A point's label by its ring slot; the labels are made when the first one is set.
    QString labelAt(std::size_t slot) const;
    QString& labelSlot(std::size_t slot);
    void checkSubset(int subset) const;
    void checkPoint(int point) const;
    void scheduleSync();
    void sync();
    void rebuildGraphs();
    void applyLook();
    void applyView();
    void applyInteractions();
    void onMouseMove(QMouseEvent* event);
    void onXRangeChanged();

    QCustomPlot* plot_;
    GraphTable* table_;
    QHash<int, QVariant> settings_;
    QHash<quint64, QVariant> indexed_;
    int subsets_ = 1;
    int points_ = 1;
    // subsets_ x points_, ring order per subset; zero pages from the system until written,
    // so a large graph costs nothing until its points come.
    std::vector<float, ZeroPagesAllocator<float>> values_;
    std::vector<QString> labels_; // empty until the first label is set
    std::size_t head_ = 0;        // slot of point 0
    QString pendingLabel_;
    bool structureDirty_ = true;
    bool dataDirty_ = true;
    bool syncQueued_ = false;
    bool inSync_ = false;
    bool userZoomed_ = false;
    QPoint lastMouse_;
    int handle_;
    int redraws_ = 0;
};

} // namespace platform
