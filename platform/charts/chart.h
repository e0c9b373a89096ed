#pragma once
// Off-screen chart: a grid of rows (points) by columns (series), filled one data
// point at a time through a current row and column, drawn with QCustomPlot and
// rendered to SVG or an image for the workbooks. Rows and columns count from 1.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QCustomPlot;

namespace platform {

class PictureSource;

class Chart : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Line, Bar };
    enum Axis { CategoryAxis = 0, ValueAxis = 1 };
    enum FillStyle { NoFill = 0, SolidFill = 1, GradientFill = 2 };

    explicit Chart(Kind kind = Kind::Line, QObject* parent = nullptr);
    ~Chart() override;

    Kind kind() const { return kind_; }

    // Grid size. Shrinking drops the rows or columns beyond; new ones hold 0.
    int rowCount() const { return rows_; }
    void setRowCount(int count);
    int columnCount() const { return columns_; }
    void setColumnCount(int count);

    // Current data point; out of range raises 380.
    int row() const { return row_; }
    void setRow(int row);
    int column() const { return column_; }
    void setColumn(int column);

    // Data of the current point as text. A text that is not a number is kept
    // as it was given and leaves a gap in the drawing.
    QString data() const;
    void setData(const QString& text);
    double value(int row, int column) const; // NaN for a gap

    QString rowLabel() const; // of the current row
    void setRowLabel(const QString& label);
    QString columnLabel() const; // series label of the current column
    void setColumnLabel(const QString& label);
    QString rowLabelAt(int row) const;
    QString columnLabelAt(int column) const;

    QString title() const { return title_; }
    void setTitle(const QString& title);

    // Drawing switch: stored (2 while pictures are taken, 0 after); drawing is
    // always off-screen so it changes nothing in the picture.
    int drawMode() const { return drawMode_; }
    void setDrawMode(int mode);

    int backdropFillStyle() const { return fillStyle_; }
    void setBackdropFillStyle(int style); // 0, 1 or 2; else 380

    // Value axis: the `value-axis switch` on scales the axis to the data; off
    // uses the minimum and maximum. The number setting is the count of major
    // divisions between them.
    bool valueAxisSwitch() const { return autoScale_; }
    void setValueAxisSwitch(bool on);
    int valueAxisNumberSetting() const { return divisions_; }
    void setValueAxisNumberSetting(int divisions);
    double valueAxisMinimum() const { return minimum_; }
    void setValueAxisMinimum(double v);
    double valueAxisMaximum() const { return maximum_; }
    void setValueAxisMaximum(double v);
    QString valueAxisLabelFormat() const { return labelFormat_; }
    void setValueAxisLabelFormat(const QString& format);

    // `scale switch` of an axis (0 category, 1 value): on hides that axis's
    // scale (ticks and tick labels), as the raw-count waveform is drawn.
    bool scaleSwitch(int axis) const;
    void setScaleSwitch(int axis, bool on);

    // Size of the chart in pixels, the default size of its pictures.
    QSize size() const { return size_; }
    void setSize(const QSize& size);

    QByteArray renderSvg(QSize size = {});
    QImage renderImage(QSize size = {});
    // The chart as it stands now, as a workbook picture that is drawn only when
    // it is shown, printed or saved; its SVG is the one renderSvg gives now.
    std::shared_ptr<const PictureSource> picture(QSize size = {}) const;

    // The plot as the next picture will show it (for inspection).
    QCustomPlot* plot();

    // What a drawing of the chart depends on.
    struct Drawing {
        Kind kind = Kind::Line;
        int rows = 1;
        int columns = 1;
        std::vector<double> values;
        std::vector<QString> rowLabels;
        std::vector<QString> columnLabels;
        QString title;
        int fillStyle = GradientFill;
        bool autoScale = true;
        int divisions = 5;
        double minimum = 0;
        double maximum = 100;
        QString labelFormat;
        bool scaleHidden[2] = {false, false};
        QSize size;
    };

  private:
    void checkRow(int row) const;
    void checkColumn(int column) const;
    Drawing drawing(QSize size) const;
    void sync();
    std::size_t cell(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column - 1);
    }

    Kind kind_;
    int rows_ = 1;
    int columns_ = 1;
    int row_ = 1;
    int column_ = 1;
    std::vector<double> values_;           // rows_ x columns_, row major
    QHash<std::size_t, QString> oddTexts_; // data texts that are not numbers
    std::vector<QString> rowLabels_;
    std::vector<QString> columnLabels_;
    QString title_;
    int drawMode_ = 0;
    int fillStyle_ = GradientFill;
    bool autoScale_ = true;
    int divisions_ = 5;
    double minimum_ = 0;
    double maximum_ = 100;
    QString labelFormat_;
    bool scaleHidden_[2] = {false, false};
    QSize size_;
    std::unique_ptr<QCustomPlot> plot_;
};

} // namespace platform
