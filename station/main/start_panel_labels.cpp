/*
 * Builds the start panel's two title labels from property bags that mirror the window's stored
 * form, with generated gradient pictures as the images. createStartPanelLabels loads the label
 * library once, creates one control per bag and feeds the bag to it. When the library or its class
 * is missing, each label becomes a plain right-aligned QLabel with the bag's caption and font, and
 * the first reason is kept in problem. The labels stack downwards from top, 10 pixels apart, with
 * their right edges at right.
 */
#include "station/main/start_panel_labels.h"

#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/user_control.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace station {

namespace {

constexpr const char* kLabelClass = "ZephraAniLabel.ZPAniLabel";

// The letters' pictures of the large title: a steel-blue sheen whose bright band
// moves from picture to picture.
QImage sheen(int step) {
    QImage image(96, 40, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 96, 40);
    // The bright band moves 0.23 per step: step 0 puts it at 0.15 and step 3 at 0.84. The darker
    // stops sit 0.15 either side of it, clamped to the gradient's ends.
    const double at = 0.15 + 0.23 * step;
    g.setColorAt(0, QColor(16, 40, 112));
    g.setColorAt(std::max(0.0, at - 0.15), QColor(32, 72, 160));
    g.setColorAt(at, QColor(200, 220, 255));
    g.setColorAt(std::min(1.0, at + 0.15), QColor(32, 72, 160));
    g.setColorAt(1, QColor(16, 40, 112));
    p.fillRect(image.rect(), g);
    return image;
}

// The model name's one picture, shown at its own size: a dark red to gold glow.
QImage ember() {
    QImage image(160, 48, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, QColor(255, 214, 96));
    g.setColorAt(0.45, QColor(224, 96, 24));
    g.setColorAt(1, QColor(128, 16, 8));
    p.fillRect(image.rect(), g);
    return image;
}

// What the window stores for one title label.
struct TitleForm {
    QString caption;
    QString family;
    double points;
    int textShadow;
    int depth;
    bool stretch;
    QList<QImage> images;
};

platform::PropertyBag storedForm(const TitleForm& t) {
    platform::PropertyBag bag;
    bag.set(QStringLiteral("autosize"), true);
    QFont font(t.family);
    font.setPointSizeF(t.points);
    font.setBold(true);
    bag.set(QStringLiteral("font"), font);
    bag.set(QStringLiteral("fontbold"), true);
    bag.set(QStringLiteral("fontname"), t.family);
    bag.set(QStringLiteral("fontsize"), float(t.points));
    bag.set(QStringLiteral("alignment"), 1);
    bag.set(QStringLiteral("caption"), t.caption);
    bag.set(QStringLiteral("animate"), true);
    // stretchimages is written only when false, so a stretched label leaves the key out of the
    // bag.
    if (!t.stretch) bag.set(QStringLiteral("stretchimages"), false);
    bag.set(QStringLiteral("textshadow"), t.textShadow);
    bag.set(QStringLiteral("colortextshadow"), 0);
    bag.set(QStringLiteral("textshadowdepth"), t.depth);
    bag.set(QStringLiteral("colorshadow"), 0);
    bag.set(QStringLiteral("imagecount"), int(t.images.size()));
    // Pictures follow imagecount as 1-based keys, so four pictures give image1 to image4.
    for (int n = 1; n <= t.images.size(); ++n)
        bag.set(QStringLiteral("image%1").arg(n), t.images[n - 1]);
    return bag;
}

QWidget* plainLabel(QWidget* panel, const platform::PropertyBag& bag, const QString& name) {
    auto* label = new QLabel(bag.read(QStringLiteral("caption"), QString()).toString(), panel);
    label->setObjectName(name);
    QFont font = bag.read(QStringLiteral("font"), QFont()).value<QFont>();
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    // Sized to its text here so that the caller can place it by its right edge.
    label->adjustSize();
    return label;
}

} // namespace

platform::PropertyBag storedZPAniLabel24() {
    // Engraved, depth 2, four pictures stretched over the caption.
    return storedForm({QStringLiteral("test system of alternator 2.0       "),
                       QStringLiteral("Arial"),
                       24,
                       2,
                       2,
                       true,
                       {sheen(0), sheen(1), sheen(2), sheen(3)}});
}

platform::PropertyBag storedZPAniLabel25() {
    // Heavy embossed, depth 1, one picture at its own size.
    return storedForm({QStringLiteral("5172F1"), QStringLiteral("Arial Black"), 18, 5, 1, false, {ember()}});
}

StartPanelLabels createStartPanelLabels(QWidget* panel, int right, int top, const QString& library) {
    StartPanelLabels labels;
    auto& registry = platform::ClassRegistry::instance();
    const auto loaded = registry.loadLibrary(library);
    const struct {
        QString name;
        platform::PropertyBag bag;
        QWidget** target;
    } forms[] = {{QStringLiteral("ZPAniLabel24"), storedZPAniLabel24(), &labels.ZPAniLabel24},
                 {QStringLiteral("ZPAniLabel25"), storedZPAniLabel25(), &labels.ZPAniLabel25}};
    // The load failure's own message is kept first; the missing-class text below fills problem
    // only while it is still empty.
    if (!loaded.ok) labels.problem = loaded.message;
    int y = top;
    for (const auto& form : forms) {
        // No control is made when the library failed to load, so both labels take the plain path.
        QWidget* made = loaded.ok ? registry.create(QLatin1String(kLabelClass), panel) : nullptr;
        auto* control = qobject_cast<platform::UserControl*>(made);
        if (!control) {
            // A created widget that is not a UserControl is discarded. In the unloaded case made
            // is null and the delete does nothing.
            delete made;
            if (labels.problem.isEmpty())
                labels.problem =
                    QStringLiteral("%1 offers no class %2.").arg(library, QLatin1String(kLabelClass));
            QWidget* plain = plainLabel(panel, form.bag, form.name);
            // The right edge goes at right, and the next label goes 10 pixels below this one.
            plain->move(right - plain->width(), y);
            *form.target = plain;
            y += plain->height() + 10;
            continue;
        }
        control->setObjectName(form.name);
        auto* site = platform::ControlSite::attach(control);
        site->setName(form.name);
        site->setDisplayName(form.name);
        control->ReadProperties(form.bag);
        // Placed with its right edge where the caption ends; the label sizes itself
        // to its caption and keeps that edge.
        control->setGeometry(right - 1, y, 1, 1);
        QResizeEvent resized(control->size(), QSize());
        QCoreApplication::sendEvent(control, &resized);
        // The caption's trailing spaces are trimmed from the accessible name.
        control->setAccessibleName(form.bag.read(QStringLiteral("caption"), QString()).toString().trimmed());
        control->show();
        *form.target = control;
        y += control->height() + 10;
    }
    return labels;
}

} // namespace station
