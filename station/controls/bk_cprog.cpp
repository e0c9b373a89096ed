#include "station/controls/bk_cprog.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <mutex>

namespace station {

namespace {

// Lets screen readers read the gauge like a progress bar.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit GaugeAccessible(bkCProg* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(gauge()->Value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return qlonglong(gauge()->Value()); }
    void setCurrentValue(const QVariant&) override {} // read-only for the user
    QVariant maximumValue() const override { return qlonglong(gauge()->Max()); }
    QVariant minimumValue() const override { return qlonglong(gauge()->Min()); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    bkCProg* gauge() const { return static_cast<bkCProg*>(widget()); }
};

QAccessibleInterface* gaugeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("station::bkCProg") && object && object->isWidgetType())
        return new GaugeAccessible(static_cast<bkCProg*>(object));
    return nullptr;
}

} // namespace

bkCProg::bkCProg(QWidget* parent) : QWidget(parent), needleColor_(palette().color(QPalette::ButtonText)) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(gaugeFactory); });
}

void bkCProg::setMin(long v) {
    min_ = v < 0 ? 0 : v;
    update();
}

void bkCProg::setMax(long v) {
    max_ = v;
    update();
}

void bkCProg::setValue(long v) {
    if (v < min_)
        v = min_;
    else if (v > max_)
        v = max_;
    value_ = v;
    update();
    QAccessibleValueChangeEvent ev(this, qlonglong(value_));
    QAccessible::updateAccessibility(&ev);
    emit valueChanged(value_);
}

void bkCProg::setOffsetAngle(long degrees) {
    while (degrees < 0)
        degrees += 360;
    while (degrees >= 360)
        degrees -= 360;
    offsetAngle_ = degrees;
    update();
}

void bkCProg::setSpan(long degrees) {
    while (degrees < 0)
        degrees += 360;
    while (degrees > 360)
        degrees -= 360;
    span_ = degrees < 45 ? 45 : degrees;
    update();
}

void bkCProg::setShowArc(bool on) {
    showArc_ = on;
    if (!on && !showNeedle_) setShowNeedle(true);
    update();
}

void bkCProg::setShowNeedle(bool on) {
    showNeedle_ = on;
    if (!on && !showArc_) setShowArc(true);
    update();
}

void bkCProg::setNeedleColor(const QColor& c) {
    needleColor_ = c;
    update();
}

void bkCProg::setStartColor(const QColor& c) {
    startColor_ = c;
    update();
}

QPoint bkCProg::centre() const {
    return {width() / 2, height() / 2};
}

int bkCProg::radius() const {
    // The smaller half of the box, less half the 2-pixel border.
    const QPoint c = centre();
    return (width() > height() ? c.y() : c.x()) - 1;
}

QPoint bkCProg::circlePoint(int a, int r) const {
    const double phi = double((offsetAngle_ + a) % 360) * M_PI / 180.0;
    const QPoint c = centre();
    return {c.x() + int(std::sin(phi) * r), c.y() - int(std::cos(phi) * r)};
}

int bkCProg::valueAngle() const {
    if (max_ - min_ <= 0) return 0;
    const double fraction = double(value_ - min_) / double(max_ - min_);
    return int(std::nearbyint(fraction * double(span_)));
}

void bkCProg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint c = centre();
    const int r = radius();
    const int end = valueAngle();
    if (showArc_ && value_ > min_) {
        // Qt measures angles anticlockwise from 3 o'clock in 1/16 degree.
        const int startQt = (90 - int(offsetAngle_)) * 16;
        p.setPen(Qt::NoPen);
        p.setBrush(startColor_);
        p.drawPie(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), startQt, -end * 16);
    }
    if (showNeedle_) {
        p.setPen(QPen(needleColor_, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, circlePoint(end, r));
    }
}

} // namespace station
