#include "station/main/stand_ins.h"

#include <QLabel>

namespace station {

namespace {
// At 15 twips per pixel, an inner area 400 pixels wide reports 6000 twips.
constexpr float kTwipsPerPixel = 15.0f;
constexpr int kBorder = 2;
constexpr int kTitleHeight = 20;
} // namespace

VirtualFormStandIn::VirtualFormStandIn(const QString& caption, QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kBorder);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 192));
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    title_ = new QLabel(caption, this);
    title_->setObjectName(QStringLiteral("VirtualFormTitle"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setItalic(true);
    title_->setFont(f);
    title_->setAutoFillBackground(true);
    // Title colours of the stored container: &HC00000 blending to &HC000.
    title_->setStyleSheet(QStringLiteral("color: white; padding-left: 4px; background: qlineargradient("
                                         "x1:0, y1:0, x2:1, y2:0, stop:0 #0000c0, stop:1 #00c000);"));
    inner_ = new QWidget(this);
    inner_->setObjectName(QStringLiteral("VirtualFormInner"));
    setAccessibleName(caption.trimmed());
    placeParts();
}

QString VirtualFormStandIn::caption() const {
    return title_->text();
}

float VirtualFormStandIn::ScaleWidth() const {
    return float(inner_->width()) * kTwipsPerPixel;
}

float VirtualFormStandIn::ScaleHeight() const {
    return float(inner_->height()) * kTwipsPerPixel;
}

void VirtualFormStandIn::placeParts() {
    // Both parts span the width inside the border, clamped at 0 for tiny frames. In a 300 by 200
    // frame the title takes 296 by 20 at (2, 2) and the inner area 296 by 176 below it.
    const int w = std::max(0, width() - 2 * kBorder);
    title_->setGeometry(kBorder, kBorder, w, kTitleHeight);
    inner_->setGeometry(kBorder, kBorder + kTitleHeight, w,
                        std::max(0, height() - 2 * kBorder - kTitleHeight));
}

void VirtualFormStandIn::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeParts();
    // Resizes while the container is hidden send nothing. showEvent sends Resize instead, so the
    // layout handler runs with the size in force when the container appears.
    if (isVisible()) emit Resize();
}

void VirtualFormStandIn::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    emit Resize();
}

} // namespace station
