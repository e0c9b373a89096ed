/*
 * Paints a push button from a five-cell sprite sheet that is drawn in code, showing one cell at a
 * time stretched over the control in nine pieces. refreshLook picks the cell from State and
 * Enabled, while mouse and key handlers call drawCell for Pressed or Hover. drawCell only marks
 * the cached surface stale and schedules a paint, and surface() rebuilds it from the sheet when it
 * is next painted or read. A centred QLabel that ignores the mouse shows the caption, and the
 * property table exposes State, Enabled, Caption and Font to the host. A mouse move starts a 10 ms
 * cursor poll that raises MouseOut and restores the look once the pointer is outside.
 */
#include "station/controls/xpcmdbutton.h"

#include "platform/press/press.h"

#include <QAccessible>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace station {

using platform::PropertyDef;
using platform::PropertyType;

namespace {

QColor mix(QColor a, QColor b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

// Colours of one cell. frame adds a two-pixel inner ring (top, bottom and sides), used by the
// hover and default looks.
struct CellArt {
    QColor border{}, faceTop{}, faceBottom{};
    bool flat = false;
    bool darkRight = false;
    bool whiteCorners = false;
    bool frame = false;
    QColor frameTop1{}, frameTop2{}, sideTop{}, sideBottom{}, frameBottom1{}, frameBottom2{};
};

// Paints cell index at x0 = index * 18. The order matters: face, then the one-pixel border over
// its edge, then the optional ring, then the corners, which read pixels already painted.
void paintCell(QImage& sheet, int index, const CellArt& art) {
    const int x0 = index * xpcmdbutton::kCellWidth;
    const int W = xpcmdbutton::kCellWidth, H = xpcmdbutton::kCellHeight;
    const QColor white(255, 255, 255);
    auto put = [&](int x, int y, QColor c) { sheet.setPixelColor(x0 + x, y, c); };
    for (int y = 1; y < H - 1; ++y) {
        const QColor face =
            art.flat ? art.faceTop : mix(art.faceTop, art.faceBottom, double(y - 1) / (H - 3));
        for (int x = 1; x < W - 1; ++x)
            put(x, y, art.darkRight && x >= W - 3 ? face.darker(104) : face);
    }
    for (int x = 0; x < W; ++x) {
        put(x, 0, art.border);
        put(x, H - 1, art.border);
    }
    for (int y = 0; y < H; ++y) {
        put(0, y, art.border);
        put(W - 1, y, art.border);
    }
    if (art.frame) {
        for (int x = 1; x < W - 1; ++x) {
            put(x, 1, art.frameTop1);
            put(x, 2, art.frameTop2);
            put(x, H - 3, art.frameBottom1);
            put(x, H - 2, art.frameBottom2);
        }
        for (int y = 3; y < H - 3; ++y) {
            // The ring's sides cover rows 3 to 17 with t = (y - 3) / 14, so row 3 gets sideTop and
            // row 17 gets sideBottom.
            const QColor side = mix(art.sideTop, art.sideBottom, double(y - 3) / (H - 7));
            for (int x : {1, 2, W - 3, W - 2})
                put(x, y, side);
        }
    }
    // Rounded corners: the corner pixel fades out, its two neighbours half way.
    const QColor outside = art.whiteCorners ? white : mix(art.border, white, 0.75);
    const QColor halfway = mix(art.border, white, 0.4);
    // Each entry holds a corner pixel and the step (dx, dy) that points into the cell.
    for (const auto& [cx, cy, dx, dy] : {std::array{0, 0, 1, 1}, std::array{W - 1, 0, -1, 1},
                                         std::array{0, H - 1, 1, -1}, std::array{W - 1, H - 1, -1, -1}}) {
        put(cx, cy, outside);
        put(cx + dx, cy, halfway);
        put(cx, cy + dy, halfway);
        // The diagonal neighbour is an even mix of the border and the pixel two steps further in,
        // which is face or ring colour.
        put(cx + dx, cy + dy, mix(art.border, sheet.pixelColor(x0 + cx + 2 * dx, cy + 2 * dy), 0.5));
    }
}

// Builds a 90 x 21 sheet with each cell at the position of its enum value. Hover and default start
// from a copy of normal, so they share its gradient and dark right columns and only add the ring.
QImage drawSpriteSheet() {
    QImage sheet(5 * xpcmdbutton::kCellWidth, xpcmdbutton::kCellHeight, QImage::Format_RGB32);
    const QColor blueBorder(0, 60, 116);
    CellArt normal{.border = blueBorder,
                   .faceTop = QColor(255, 255, 255),
                   .faceBottom = QColor(214, 208, 197),
                   .darkRight = true};
    paintCell(sheet, xpcmdbutton::Normal, normal);
    // The pressed face runs from dark to light, the reverse of the normal face.
    paintCell(sheet, xpcmdbutton::Pressed,
              {.border = blueBorder, .faceTop = QColor(208, 203, 191), .faceBottom = QColor(242, 241, 238)});
    paintCell(sheet, xpcmdbutton::Disabled,
              {.border = QColor(201, 199, 186),
               .faceTop = QColor(245, 244, 234),
               .faceBottom = QColor(245, 244, 234),
               .flat = true,
               .whiteCorners = true});
    CellArt hover = normal;
    hover.frame = true;
    hover.frameTop1 = QColor(255, 240, 207);
    hover.frameTop2 = QColor(253, 216, 137);
    hover.sideTop = QColor(254, 223, 154);
    hover.sideBottom = QColor(248, 181, 53);
    hover.frameBottom1 = QColor(248, 179, 48);
    hover.frameBottom2 = QColor(229, 151, 0);
    paintCell(sheet, xpcmdbutton::Hover, hover);
    CellArt dflt = normal;
    dflt.frame = true;
    dflt.frameTop1 = QColor(206, 231, 255);
    dflt.frameTop2 = QColor(188, 212, 246);
    dflt.sideTop = QColor(186, 211, 245);
    dflt.sideBottom = QColor(137, 173, 228);
    dflt.frameBottom1 = QColor(137, 173, 228);
    dflt.frameBottom2 = QColor(105, 130, 238);
    paintCell(sheet, xpcmdbutton::DefaultLook, dflt);
    return sheet;
}

// Builds a button mask with left = 1, right = 2 and middle = 4; left plus middle gives 5.
int vbButtons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
// Builds a modifier mask with Shift = 1, Control = 2 and Alt = 4.
int vbShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

const QImage& xpcmdbutton::spriteSheet() {
    static const QImage sheet = drawSpriteSheet();
    return sheet;
}

// Source rectangles lie within one 18 x 21 cell: 3-pixel corners, edges and a 12 x 15 centre.
// Corners are copied at their own size, edges are stretched along one axis and the centre along
// both. On 113 x 59 the top edge goes from 12 x 3 to 107 x 3 and the centre to 107 x 53. Below 6
// pixels wide or tall, W - 6 or H - 6 is zero or negative.
std::array<std::pair<QRect, QRect>, 9> xpcmdbutton::ninePieces(int W, int H) {
    return {{
        {QRect(0, 0, 3, 3), QRect(0, 0, 3, 3)},           // top-left corner
        {QRect(15, 0, 3, 3), QRect(W - 3, 0, 3, 3)},      // top-right corner
        {QRect(15, 18, 3, 3), QRect(W - 3, H - 3, 3, 3)}, // bottom-right corner
        {QRect(0, 18, 3, 3), QRect(0, H - 3, 3, 3)},      // bottom-left corner
        {QRect(3, 0, 12, 3), QRect(3, 0, W - 6, 3)},      // top edge
        {QRect(15, 3, 3, 15), QRect(W - 3, 3, 3, H - 6)}, // right edge
        {QRect(0, 3, 3, 15), QRect(0, 3, 3, H - 6)},      // left edge
        {QRect(3, 18, 12, 3), QRect(3, H - 3, W - 6, 3)}, // bottom edge
        {QRect(3, 3, 12, 15), QRect(3, 3, W - 6, H - 6)}, // centre
    }};
}

// font_ takes the ambient font before the label is given it below.
xpcmdbutton::xpcmdbutton(QWidget* parent) : UserControl(parent), font_(ambient().font) {
    // Tab reaches the button and Space or Enter presses it, so the keyboard can start
    // a test; a mouse click does not take the focus, and no key events are raised.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with the surface, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lbl_ = new QLabel(QStringLiteral("xpcmdbutton"), this);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setAlignment(Qt::AlignCenter);
    lbl_->setAttribute(Qt::WA_TransparentForMouseEvents); // the label acts as part of the button
    lbl_->setAutoFillBackground(false);
    lbl_->setTextFormat(Qt::PlainText);
    lbl_->setFont(font_);
    // The interval is set here, but the timer starts only on a mouse move.
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &xpcmdbutton::pollPointer);
    resize(sizeHint());
    refreshLook();
    // Screen readers read the button by the caption it shows now (a name set by the
    // host only stands in while the caption is empty), and can press it.
    platform::markPressable(
        this, [this] { emit Click(); }, QAccessible::Button, [this] { return Caption(); });
}

const platform::PropertyTable& xpcmdbutton::properties() {
    using platform::constant;
    using platform::getterOf;
    using platform::setterOf;
    // One static table serves every instance. The Caption and Font defaults are read from the
    // ambient properties when asked for, and State lists names for 0 and 1 only.
    static const platform::PropertyTable table({
        {.name = QStringLiteral("State"),
         .type = PropertyType::Long,
         .defaultValue = constant(0),
         .key = QStringLiteral("State"),
         .storedType = PropertyType::Long,
         .enumeration = {QStringLiteral("normal"), QStringLiteral("default look")},
         .get = getterOf<int>(&xpcmdbutton::State),
         .set = setterOf<int>(&xpcmdbutton::setState)},
        {.name = QStringLiteral("Enabled"),
         .type = PropertyType::Boolean,
         .defaultValue = constant(true),
         .key = QStringLiteral("Enabled"),
         .storedType = PropertyType::Boolean,
         .get = getterOf<bool>(&xpcmdbutton::Enabled),
         .set = setterOf<bool>(&xpcmdbutton::setEnabled)},
        {.name = QStringLiteral("Caption"),
         .type = PropertyType::String,
         .defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.displayName); },
         .key = QStringLiteral("Caption"),
         .storedType = PropertyType::String,
         .get = getterOf<QString>(&xpcmdbutton::Caption),
         .set = setterOf<QString>(&xpcmdbutton::setCaption)},
        {.name = QStringLiteral("Font"),
         .type = PropertyType::Font,
         .defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.font); },
         .key = QStringLiteral("Font"),
         .storedType = PropertyType::Font,
         .get = getterOf<QFont>(&xpcmdbutton::Font),
         .set = setterOf<QFont>(&xpcmdbutton::setFont)},
    });
    return table;
}

void xpcmdbutton::InitProperties() {
    // A new instance: State stays 0.
    const platform::AmbientProperties a = ambient();
    setEnabled(true);
    setCaption(a.displayName);
    setFont(a.font);
    // Runs after the setters above, each of which calls PropertyChanged.
    clearChanged();
}

bool xpcmdbutton::Enabled() const {
    // Qt sets WA_ForceDisabled only when this widget itself is disabled, not when a parent is,
    // which is why Enabled reports the control's own flag.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void xpcmdbutton::setEnabled(bool on) {
    QWidget::setEnabled(on); // the look follows in changeEvent
    PropertyChanged(QStringLiteral("Enabled"));
    refreshLook();
    colourCaption();
}

void xpcmdbutton::changeEvent(QEvent* event) {
    UserControl::changeEvent(event);
    // Hosts that hold the button as a plain widget switch it through QWidget.
    if (event->type() == QEvent::EnabledChange) {
        refreshLook();
        colourCaption();
    }
}

void xpcmdbutton::colourCaption() {
    QPalette pal = lbl_->palette();
    // The colour is set in all three palette groups, so it holds even when Qt draws the label with
    // its disabled group.
    const QColor caption = Enabled() ? QColor(Qt::black) : QColor::fromRgb(kDisabledCaption);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, caption);
    lbl_->setPalette(pal);
}

void xpcmdbutton::setState(int state) {
    // Any value is stored and reported back, but refreshLook acts only on 0 and 1.
    state_ = state;
    PropertyChanged(QStringLiteral("State"));
    refreshLook();
}

QString xpcmdbutton::Caption() const {
    return lbl_->text();
}

void xpcmdbutton::setCaption(const QString& caption) {
    lbl_->setText(caption);
    PropertyChanged(QStringLiteral("Caption"));
    placeCaption(); // the label's change notice
    // Tells screen readers to re-read the name, which the accessibility hook fetches through
    // Caption().
    QAccessibleEvent ev(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ev);
}

void xpcmdbutton::setFont(const QFont& font) {
    font_ = font;
    QWidget::setFont(font);
    lbl_->setFont(font);
    placeCaption();
    PropertyChanged(QStringLiteral("Font"));
}

void xpcmdbutton::refreshLook() {
    // A State other than 0 or 1 leaves stateCell_ as it was, so the last of those two looks stays.
    if (state_ == 1)
        stateCell_ = DefaultLook;
    else if (state_ == 0)
        stateCell_ = Normal;
    drawCell(Enabled() ? stateCell_ : Disabled);
}

void xpcmdbutton::drawCell(int cell) {
    shownCell_ = cell;
    // Only marks the surface stale; the actual drawing waits for surface().
    surfaceStale_ = true;
    update();
}

const QImage& xpcmdbutton::surface() const {
    // Also rebuilds when the size differs from the cached one, even if no new cell was chosen.
    if (!surfaceStale_ && surface_.size() == size()) return surface_;
    const int W = width(), H = height();
    // A 0 x 0 control still gets a 1 x 1 image to paint into.
    if (surface_.size() != size()) surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&surface_);
    const QImage& sheet = spriteSheet();
    // Shifts every source rectangle to the shown cell; Hover (3) starts at x = 54.
    const QPoint origin(shownCell_ * kCellWidth, 0);
    for (const auto& [source, destination] : ninePieces(W, H)) {
        if (destination.width() <= 0 || destination.height() <= 0) continue; // narrower than the border
        p.drawImage(destination, sheet, source.translated(origin));          // a plain stretched copy
    }
    surfaceStale_ = false;
    return surface_;
}

void xpcmdbutton::placeCaption() {
    // Every resize, caption change and font change also resets the cell to the state's look.
    refreshLook();
    lbl_->adjustSize();
    // Centres the label; a 70-pixel-wide label on a 113-pixel-wide button is placed at x = 21.
    lbl_->move((width() - lbl_->width()) / 2, (height() - lbl_->height()) / 2);
}

void xpcmdbutton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface());
    if (hasFocus()) { // where the keyboard is, over the sprite; the surface stays the cell
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        // Insetting by 3 keeps the dotted rectangle inside the 3-pixel border; the right and
        // bottom are inset by 4 because a 1-pixel pen draws one pixel past the rectangle's width
        // and height.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void xpcmdbutton::focusInEvent(QFocusEvent* event) {
    UserControl::focusInEvent(event);
    update();
}

void xpcmdbutton::focusOutEvent(QFocusEvent* event) {
    UserControl::focusOutEvent(event);
    // Dropping keyDown_ means a key released after the focus has left raises no Click, and
    // refreshLook replaces a Pressed cell.
    keyDown_ = false;
    refreshLook();
}

void xpcmdbutton::keyPressEvent(QKeyEvent* event) {
    // A press key shows the Pressed cell and is consumed here; Click waits for its release.
    if (platform::isPressKey(event)) {
        keyDown_ = true;
        drawCell(Pressed);
        return;
    }
    if (keyDown_ && event->isAutoRepeat()) return; // the held key
    UserControl::keyPressEvent(event);
}

void xpcmdbutton::keyReleaseEvent(QKeyEvent* event) {
    // Clicks only when the same key went down while the button had the focus.
    if (keyDown_ && platform::isPressKey(event)) {
        keyDown_ = false;
        refreshLook();
        emit Click();
        return;
    }
    UserControl::keyReleaseEvent(event);
}

void xpcmdbutton::resizeEvent(QResizeEvent* event) {
    UserControl::resizeEvent(event);
    placeCaption();
}

void xpcmdbutton::showEvent(QShowEvent* event) {
    UserControl::showEvent(event);
    refreshLook();
}

void xpcmdbutton::mousePressEvent(QMouseEvent* event) {
    // Any button draws Pressed, but only a left press can lead to a Click.
    pressedInside_ = event->button() == Qt::LeftButton;
    drawCell(Pressed);
}

void xpcmdbutton::mouseMoveEvent(QMouseEvent* event) {
    // Calling start on a running timer restarts it, so every move pushes the next poll back by 10
    // ms.
    Timer1.start();
    const QPointF pt = event->position();
    // The bounds are inclusive, so x == width() still counts as over the button.
    if (pt.x() >= 0 && pt.y() >= 0 && pt.x() <= width() && pt.y() <= height()) {
        emit MouseMove(vbButtons(event->buttons()), vbShift(event->modifiers()), float(pt.x()),
                       float(pt.y()));
        // Only the left button held alone shows Pressed; no button or any other combination shows
        // Hover.
        drawCell(event->buttons() == Qt::LeftButton ? Pressed : Hover);
    }
}

void xpcmdbutton::mouseReleaseEvent(QMouseEvent* event) {
    refreshLook();
    const QPointF pt = event->position();
    // A Click needs a left press on the button, a left release, and the release point inside
    // rect().
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(pt.toPoint());
    pressedInside_ = false;
    if (click) emit Click();
}

void xpcmdbutton::pollPointer() {
    // Uses the same inclusive bounds as mouseMoveEvent, so a pointer on the right or bottom edge
    // counts as inside.
    const QPoint pt = mapFromGlobal(QCursor::pos());
    if (pt.x() < 0 || pt.y() < 0 || pt.x() > width() || pt.y() > height()) {
        // The poll stops itself, so MouseOut is raised once after each stretch of moves over the
        // button.
        Timer1.stop();
        emit MouseOut();
        refreshLook();
    }
}

} // namespace station
