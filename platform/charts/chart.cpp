/*
 * Keeps a chart's data as a row-major grid of doubles, with the texts that are not numbers kept
 * beside it, and draws it through QCustomPlot. Setters only store state. drawing() copies all of
 * it into a Drawing, and syncPlot rebuilds a plot from a Drawing from scratch. renderSvg and
 * renderImage sync the chart's own plot at the asked size. picture() instead hands a ChartPicture
 * the Drawing, so a plot is built only when the picture is drawn.
 */
#include "platform/charts/chart.h"

#include "platform/charts/axis_format.h"
#include "platform/charts/plot_support.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook_data.h"

#include <QLinearGradient>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace platform {

namespace {

// 9435 x 3555 twips at 15 twips per pixel: the size the chart was designed with.
constexpr QSize kDesignSize(629, 237);

// Colours cycle every 8 columns, so the ninth column takes the first column's colour.
QColor seriesColour(int column) {
    static const QColor palette[] = {QColor(0, 0, 192),  QColor(200, 0, 0),   QColor(200, 0, 0),
                                     QColor(0, 128, 0),  QColor(128, 0, 128), QColor(0, 128, 128),
                                     QColor(160, 96, 0), QColor(64, 64, 64)};
    return palette[column % 8];
}

// Only the first four columns differ in line style: column 0 is thicker, 1 and 2 are dashed, and 3
// is dash-dotted. The rest are solid and told apart by colour alone.
QPen seriesPen(int column) {
    QPen pen(seriesColour(column));
    switch (column) {
    case 0:
        pen.setWidthF(1.5);
        break;
    case 1:
    case 2:
        pen.setStyle(Qt::DashLine);
        break;
    case 3:
        pen.setStyle(Qt::DashDotLine);
        break;
    default:
        break;
    }
    return pen;
}

std::unique_ptr<QCustomPlot> newPlot(QSize size) {
    auto plot = std::make_unique<QCustomPlot>();
    // The plot is only ever painted into pictures, so it must not appear as a window.
    plot->setAttribute(Qt::WA_DontShowOnScreen);
    plot->resize(size);
    // Row 0 of the layout holds the title element. syncPlot casts element (0, 0) to
    // QCPTextElement, so it depends on this order.
    plot->plotLayout()->insertRow(0);
    auto* titleElement =
        new QCPTextElement(plot.get(), QString(), QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    plot->plotLayout()->addElement(0, 0, titleElement);
    plot->legend->setFont(QFont(QStringLiteral("Arial"), 8));
    plot->legend->setBrush(QColor(255, 255, 255, 200));
    // The legend sits in the axis rect's inset, at its top right.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis})
        axis->setTickLabelFont(QFont(QStringLiteral("Arial"), 8));
    return plot;
}

void syncPlot(QCustomPlot& plot, const Chart::Drawing& d);

// A chart picture kept as the drawing's inputs; the plot is laid out and drawn
// only when the picture is shown, printed or saved.
class ChartPicture : public PictureSource {
  public:
    explicit ChartPicture(Chart::Drawing d) : d_(std::move(d)) {}

    // The Drawing never changes, so the SVG is made once and then kept.
    QByteArray svg() const override {
        if (svg_.isEmpty()) svg_ = plotToSvg(*plot(), d_.size, d_.title);
        return svg_;
    }

    QImage image(const QSize& size) const override {
        // Only one image is kept. Asking for another size builds a fresh plot and replaces the
        // kept image.
        if (image_.size() != size) image_ = plotToImage(*plot(), d_.size, size);
        return image_;
    }

  private:
    // A plot of its own for each drawing: pictures wait long, and a plot is large.
    std::unique_ptr<QCustomPlot> plot() const {
        auto p = newPlot(d_.size);
        syncPlot(*p, d_);
        return p;
    }

    Chart::Drawing d_;
    mutable QByteArray svg_;
    mutable QImage image_; // at the last size asked for: a view repaints at one size
};

} // namespace

// values_ starts with one 0 and each label list with one empty entry, matching the 1 x 1 grid that
// the field defaults give.
Chart::Chart(Kind kind, QObject* parent)
    : QObject(parent), kind_(kind), values_(1, 0.0), rowLabels_(1), columnLabels_(1), size_(kDesignSize),
      plot_(newPlot(kDesignSize)) {}

Chart::~Chart() = default;

void Chart::setRowCount(int count) {
    if (count < 1) raise(380);
    // In row-major order the kept rows are the leading keep x columns_ values, and new rows start
    // at 0. For example, shrinking a 3 x 2 grid to 2 rows copies 4 values and drops indices 4 and
    // 5.
    std::vector<double> grown(static_cast<std::size_t>(count) * static_cast<std::size_t>(columns_), 0.0);
    const int keep = std::min(count, rows_);
    std::copy_n(values_.begin(), static_cast<std::size_t>(keep) * static_cast<std::size_t>(columns_),
                grown.begin());
    values_.swap(grown);
    // Non-number texts are keyed by flat index, so those past the new end are dropped along with
    // their rows.
    for (auto it = oddTexts_.begin(); it != oddTexts_.end();)
        it = it.key() >= values_.size() ? oddTexts_.erase(it) : std::next(it);
    rowLabels_.resize(static_cast<std::size_t>(count));
    rows_ = count;
    // count is at least 1, so the current row stays valid. This matters because rowLabel and
    // setRowLabel use row_ without a range check.
    row_ = std::min(row_, rows_);
}

void Chart::setColumnCount(int count) {
    if (count < 1) raise(380);
    // The row stride changes with the column count, so each kept cell is moved one by one. For
    // example, shrinking 2 x 3 to 2 columns moves cell (2, 1) from index 3 to index 2.
    std::vector<double> grown(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(count), 0.0);
    QHash<std::size_t, QString> odd;
    const int keep = std::min(count, columns_);
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= keep; ++c) {
            const std::size_t from = cell(r, c);
            const std::size_t to = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(count) +
                                   static_cast<std::size_t>(c - 1);
            grown[to] = values_[from];
            // Texts follow their cells to the new index. Texts in dropped columns are not carried
            // over.
            if (auto it = oddTexts_.constFind(from); it != oddTexts_.constEnd()) odd.insert(to, it.value());
        }
    values_.swap(grown);
    oddTexts_.swap(odd);
    columnLabels_.resize(static_cast<std::size_t>(count));
    columns_ = count;
    column_ = std::min(column_, columns_);
}

void Chart::checkRow(int row) const {
    if (row < 1 || row > rows_) raise(380);
}

void Chart::checkColumn(int column) const {
    if (column < 1 || column > columns_) raise(380);
}

void Chart::setRow(int row) {
    checkRow(row);
    row_ = row;
}

void Chart::setColumn(int column) {
    checkColumn(column);
    column_ = column;
}

// A kept text wins over the stored number, which is NaN for such a cell.
QString Chart::data() const {
    const std::size_t at = cell(row_, column_);
    if (auto it = oddTexts_.constFind(at); it != oddTexts_.constEnd()) return it.value();
    return plainNumberText(values_[at]);
}

void Chart::setData(const QString& text) {
    const std::size_t at = cell(row_, column_);
    double v = 0;
    // A number replaces any kept text. Anything else turns the cell into a NaN gap and keeps the
    // text for data() to give back.
    if (parsePlainNumber(text, &v)) {
        values_[at] = v;
        oddTexts_.remove(at);
    } else {
        values_[at] = std::numeric_limits<double>::quiet_NaN();
        oddTexts_.insert(at, text);
    }
}

double Chart::value(int row, int column) const {
    checkRow(row);
    checkColumn(column);
    return values_[cell(row, column)];
}

QString Chart::rowLabel() const {
    // row_ needs no check here, because setRow validates it and setRowCount clamps it.
    return rowLabels_[static_cast<std::size_t>(row_ - 1)];
}
void Chart::setRowLabel(const QString& label) {
    rowLabels_[static_cast<std::size_t>(row_ - 1)] = label;
}
QString Chart::columnLabel() const {
    return columnLabels_[static_cast<std::size_t>(column_ - 1)];
}
void Chart::setColumnLabel(const QString& label) {
    columnLabels_[static_cast<std::size_t>(column_ - 1)] = label;
}

QString Chart::rowLabelAt(int row) const {
    checkRow(row);
    return rowLabels_[static_cast<std::size_t>(row - 1)];
}

QString Chart::columnLabelAt(int column) const {
    checkColumn(column);
    return columnLabels_[static_cast<std::size_t>(column - 1)];
}

void Chart::setTitle(const QString& title) {
    title_ = title;
}
void Chart::setDrawMode(int mode) {
    drawMode_ = mode;
}

void Chart::setBackdropFillStyle(int style) {
    // Only 0, 1 and 2 are accepted.
    if (style < NoFill || style > GradientFill) raise(380);
    fillStyle_ = style;
}

void Chart::setValueAxisSwitch(bool on) {
    autoScale_ = on;
}

void Chart::setValueAxisNumberSetting(int divisions) {
    if (divisions < 1) raise(380);
    divisions_ = divisions;
}

void Chart::setValueAxisMinimum(double v) {
    // Only finite values are accepted. Minimum and maximum are not checked against each other
    // here; while the maximum is not above the minimum, syncPlot scales the axis to the data
    // instead.
    if (!std::isfinite(v)) raise(380);
    minimum_ = v;
}

void Chart::setValueAxisMaximum(double v) {
    if (!std::isfinite(v)) raise(380);
    maximum_ = v;
}

void Chart::setValueAxisLabelFormat(const QString& format) {
    labelFormat_ = format;
}

bool Chart::scaleSwitch(int axis) const {
    if (axis != CategoryAxis && axis != ValueAxis) raise(380);
    // The axis number indexes a two-entry array, so only 0 and 1 pass.
    return scaleHidden_[axis];
}

void Chart::setScaleSwitch(int axis, bool on) {
    if (axis != CategoryAxis && axis != ValueAxis) raise(380);
    scaleHidden_[axis] = on;
}

void Chart::setSize(const QSize& size) {
    if (size.width() < 1 || size.height() < 1) raise(380);
    size_ = size;
}

QCustomPlot* Chart::plot() {
    sync();
    // Inspection wants the tick vectors, which only a replot lays out.
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    return plot_.get();
}

Chart::Drawing Chart::drawing(QSize size) const {
    Drawing d;
    d.kind = kind_;
    d.rows = rows_;
    d.columns = columns_;
    d.values = values_;
    d.rowLabels = rowLabels_;
    d.columnLabels = columnLabels_;
    d.title = title_;
    d.fillStyle = fillStyle_;
    d.autoScale = autoScale_;
    d.divisions = divisions_;
    d.minimum = minimum_;
    d.maximum = maximum_;
    d.labelFormat = labelFormat_;
    d.scaleHidden[0] = scaleHidden_[0];
    d.scaleHidden[1] = scaleHidden_[1];
    // An empty size falls back to the chart's own size.
    d.size = size.isEmpty() ? size_ : size;
    return d;
}

void Chart::sync() {
    syncPlot(*plot_, drawing(size_));
}

std::shared_ptr<const PictureSource> Chart::picture(QSize size) const {
    return std::make_shared<ChartPicture>(drawing(size));
}

QByteArray Chart::renderSvg(QSize size) {
    // The plot takes its size from size_ through sync, so size_ is set for the render and restored
    // afterwards. The plot itself keeps the render size until the next sync.
    if (size.isEmpty()) size = size_;
    const QSize saved = size_;
    size_ = size;
    sync();
    QByteArray bytes = plotToSvg(*plot_, size, title_);
    size_ = saved;
    return bytes;
}

QImage Chart::renderImage(QSize size) {
    if (size.isEmpty()) size = size_;
    const QSize saved = size_;
    size_ = size;
    sync();
    // The image starts transparent. If the painter cannot begin, that empty image is returned as
    // it is.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QCPPainter painter;
    if (painter.begin(&image)) {
        painter.setRenderHint(QPainter::Antialiasing);
        plot_->toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    size_ = saved;
    return image;
}

namespace {

void syncPlot(QCustomPlot& plot, const Chart::Drawing& d) {
    QCustomPlot* p = &plot;
    // Everything is rebuilt from the Drawing each time, so old series are cleared before new ones
    // are added.
    p->clearPlottables();
    p->resize(d.size);
    static_cast<QCPTextElement*>(p->plotLayout()->element(0, 0))->setText(d.title);

    // Series: a graph per column for the line form, bars for the bar form.
    QVector<double> keys(d.rows);
    // Points sit at keys 1 to rows, matching the row numbers.
    for (int r = 0; r < d.rows; ++r)
        keys[r] = r + 1;
    bool anyLabel = false;
    for (int c = 1; c <= d.columns; ++c) {
        QVector<double> vals(d.rows);
        for (int r = 1; r <= d.rows; ++r)
            vals[r - 1] = d.values[std::size_t(r - 1) * std::size_t(d.columns) + std::size_t(c - 1)];
        const QString label = d.columnLabels[static_cast<std::size_t>(c - 1)];
        QCPAbstractPlottable* plottable = nullptr;
        if (d.kind == Chart::Kind::Bar) {
            auto* bars = new QCPBars(p->xAxis, p->yAxis);
            // With several columns, the bars share 0.8 of each key slot and are shifted so the
            // group centres on the key. With 3 columns, each bar is about 0.267 wide and sits at
            // key - 0.267, key and key + 0.267.
            bars->setWidth(d.columns > 1 ? 0.8 / d.columns : 0.6);
            if (d.columns > 1) bars->setWidthType(QCPBars::wtPlotCoords);
            QVector<double> shifted = keys;
            for (double& k : shifted)
                k += (c - 1 - (d.columns - 1) / 2.0) * (0.8 / d.columns);
            // Passing true marks the keys as already sorted, which they are, ascending from 1.
            bars->setData(d.columns > 1 ? shifted : keys, vals, true);
            bars->setPen(QPen(seriesColour(c - 1).darker(130)));
            bars->setBrush(seriesColour(c - 1));
            plottable = bars;
        } else {
            auto* graph = p->addGraph();
            graph->setData(keys, vals, true);
            graph->setPen(seriesPen(c - 1));
            plottable = graph;
        }
        plottable->setName(label);
        // A blank label keeps its series out of the legend. The legend is shown only if at least
        // one series has a label.
        if (label.trimmed().isEmpty())
            plottable->removeFromLegend();
        else
            anyLabel = true;
    }
    p->legend->setVisible(anyLabel);

    // Category axis: the row labels where rows carry them, else row numbers.
    QCPAxis* x = p->xAxis;
    // Only labelled rows get a tick. When no row has a label, the axis numbers the rows using the
    // pattern "0".
    QMap<double, QString> labelled;
    for (int r = 1; r <= d.rows; ++r)
        if (!d.rowLabels[static_cast<std::size_t>(r - 1)].isEmpty())
            labelled.insert(r, d.rowLabels[static_cast<std::size_t>(r - 1)]);
    if (!labelled.isEmpty()) {
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        ticker->setTicks(labelled);
        x->setTicker(ticker);
    } else {
        auto ticker =
            QSharedPointer<PatternTicker<QCPAxisTicker>>::create(parseAxisPattern(QStringLiteral("0")));
        x->setTicker(ticker);
    }
    // Bars get half a slot of room at each end. A line with a single row still spans 1 to 2, so
    // its range is not empty.
    if (d.kind == Chart::Kind::Bar)
        x->setRange(0.5, d.rows + 0.5);
    else
        x->setRange(1, std::max(d.rows, 2));

    // Value axis.
    QCPAxis* y = p->yAxis;
    const AxisPattern pattern = parseAxisPattern(d.labelFormat);
    // On a fixed scale, ticks fall every (maximum - minimum) / divisions, starting from the
    // minimum. For example, 0 to 100 in 5 divisions ticks at 0, 20, 40, 60, 80 and 100.
    if (!d.autoScale && d.maximum > d.minimum) {
        auto ticker = QSharedPointer<PatternTicker<QCPAxisTickerFixed>>::create(pattern);
        ticker->setTickStep((d.maximum - d.minimum) / d.divisions);
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        ticker->setTickOrigin(d.minimum);
        y->setTicker(ticker);
        y->setRange(d.minimum, d.maximum);
    } else {
        auto ticker = QSharedPointer<PatternTicker<QCPAxisTicker>>::create(pattern);
        // On an auto scale, divisions becomes the tick count, and the range comes from the data
        // with NaN gaps skipped.
        ticker->setTickCount(d.divisions);
        y->setTicker(ticker);
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (double v : d.values)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        // Bars always include zero, so they grow from the axis.
        if (d.kind == Chart::Kind::Bar) {
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 0.0);
        }
        // With no numbers at all, lo stays at infinity and hi at minus infinity, so both become 0.
        // A flat range is then widened by 1 each way.
        if (!(hi >= lo)) lo = hi = 0;
        if (hi == lo) {
            lo -= 1;
            hi += 1;
        }
        // The range gets 5% padding on each side, except that bars starting at 0 keep 0 as the
        // floor. Bars from 10 to 30 give 0 to 31.5; a line over the same values gives 9 to 31.
        const double pad = (hi - lo) * 0.05;
        y->setRange(d.kind == Chart::Kind::Bar && lo == 0 ? 0 : lo - pad, hi + pad);
    }
    for (int a : {0, 1}) {
        // Index 0 is the category axis and index 1 the value axis, matching the Axis enum.
        QCPAxis* axis = a == Chart::CategoryAxis ? x : y;
        axis->setTicks(!d.scaleHidden[a]);
        axis->setTickLabels(!d.scaleHidden[a]);
    }

    // Backdrop.
    QBrush backdrop;
    if (d.fillStyle == Chart::GradientFill) {
        // The gradient runs from top to bottom over the chart's height.
        QLinearGradient g(0, 0, 0, d.size.height());
        g.setColorAt(0, QColor(214, 226, 240));
        g.setColorAt(1, QColor(255, 255, 255));
        backdrop = QBrush(g);
    } else if (d.fillStyle == Chart::SolidFill) {
        backdrop = QBrush(QColor(236, 240, 246));
    }
    p->setBackground(backdrop);
    // The plotting area gets a translucent white over the backdrop, unless the fill style is
    // NoFill.
    p->axisRect()->setBackground(d.fillStyle == Chart::NoFill ? QBrush()
                                                              : QBrush(QColor(255, 255, 255, 180)));
    // No replot here: a picture lays the plot out as it draws, straight into its target.
}

} // namespace

} // namespace platform
