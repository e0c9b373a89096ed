/*
 * Builds and runs the fixed-size about dialog. The constructor lays out labels, two banner
 * pictures and two buttons from twip positions, fills in the library's title and version, and
 * shows one banner chosen by the display's colour count. paintEvent draws the white header band,
 * the banner's shadow and two etched lines, measuring from the labels' final geometry. Every child
 * passes its events through eventFilter, which works with mouseMoveEvent and setLinkHover to keep
 * the maker link's underline and colour in step with the pointer and keyboard focus. StartSysInfo
 * looks up a program through the replaceable registry reader and launches it through the
 * replaceable starter.
 */
#include "aboutbox/about_box.h"

#include "aboutbox/hand_cursor.h"

#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/press/press.h"
#include "zglobals/zglobals.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <cmath>

namespace zephra {

namespace {

// Shared by the click, key and accessibility paths of the link, so all three open the same
// address.
void openMakerLink() {
    zglobals::SystemInfo::OpenWebLink(QLatin1String(zglobals::kMakerWebLink));
}

// The maker's name reads as a link on the accessibility bus, which can follow it.

constexpr int kTwips = 15;

// Converts design units to pixels at a fixed 15 per pixel with integer division, so remainders
// drop: twips(960, 60, 4710, 585) gives x 64, y 4, width 314, height 39.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The second family is a fallback for when the first is absent. The point size is set separately
// so that fractional sizes such as 8.25 survive.
QFont designFont(const QString& family, double points, bool bold = false) {
    QFont f(family, 8);
    f.setFamilies({family, QStringLiteral("Liberation Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont dialogFont() {
    return designFont(QStringLiteral("MS Sans Serif"), 8.25);
}

const QColor kDarkBlue(0, 0, 128);   // &H800000
const QColor kBrightBlue(0, 0, 255); // &HFF0000

// Labels have no background of their own, so the band painted by paintEvent shows through. Mouse
// tracking makes moves arrive without a button held, which the hover logic needs. With
// sizedToText, the given width and height are replaced by the text's own size.
QLabel* label(QWidget* parent, const QString& text, const QRect& place, bool sizedToText, bool wrap = false) {
    auto* l = new QLabel(text, parent);
    l->setFont(dialogFont());
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(place);
    l->setMouseTracking(true);
    if (sizedToText) l->adjustSize();
    return l;
}

void setColour(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Maps the image onto a fixed 16-entry palette with diffuse dithering, for displays with few
// colours.
QImage sixteenColours(const QImage& from) {
    static const QList<QRgb> vga = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return from.convertToFormat(QImage::Format_Indexed8, vga, Qt::DiffuseDither);
}

} // namespace

// Paints a vertical gradient with faint diagonal lines every 12 pixels, starting above the image
// so the top-left corner is covered too. It then draws the name turned 90 degrees to read bottom
// to top, with its baseline at x 30. A count of 16 or less gives the fixed 16-colour palette;
// larger counts let Qt choose an 8-bit palette with threshold dithering.
QImage AboutBox::banner(int colours) {
    QImage image(43, 233, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 233);
    g.setColorAt(0, QColor(0, 0, 128));
    g.setColorAt(0.6, QColor(0, 96, 160));
    g.setColorAt(1, QColor(0, 160, 176));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (int y = -43; y < 233; y += 12)
        p.drawLine(0, y + 43, 43, y);
    p.translate(30, 222);
    p.rotate(-90);
    p.setPen(Qt::white);
    p.setFont(designFont(QStringLiteral("Arial"), 16, true));
    p.drawText(0, 0, QStringLiteral("ZephraStudio"));
    p.end();
    if (colours <= 16) return sixteenColours(image);
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

AboutBox::AboutBox(const LibraryInfo& library, std::optional<double> colourCount, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      library_(library) {
    // 5730 x 3810 twips gives 382 x 254 pixels.
    setFixedSize(5730 / kTwips, 3810 / kTwips);
    setFont(dialogFont());
    setMouseTracking(true);
    // The default reader finds nothing, so System Info reports it is unavailable until setRegistry
    // supplies a reader.
    registry_ = [](RegistryRoot, const QString&, const QString&) { return std::optional<QString>(); };
    starter_ = [](const QString& program) { return QProcess::startDetached(program, {}); };

    lblTitle = label(this, QString(), twips(960, 60, 4710, 585), false);
    lblTitle->setFont(designFont(QStringLiteral("Arial"), 18, true));
    setColour(lblTitle, kDarkBlue);
    lblActiveX = label(this, QStringLiteral("ActiveX Component"), twips(945, 480, 2310, 315), false);
    lblActiveX->setFont(designFont(QStringLiteral("Times New Roman"), 14.25));
    // The label was first sized with the dialog font; resizing it after the font change keeps the
    // larger text from being clipped.
    lblActiveX->adjustSize();
    setColour(lblActiveX, Qt::black);
    // Created empty and sized again once the version text is set further down.
    lblVersion = label(this, QString(), twips(945, 960, 525, 195), true);
    lblMakerLine =
        label(this, QStringLiteral("Copyright \u00A9 1998-2001 "), twips(945, 1290, 1695, 195), true);
    lblWebLink = label(this, QStringLiteral("Tarnwell, Ltd."), twips(2655, 1290, 1200, 195), true);
    setColour(lblWebLink, kDarkBlue);
    lblWebLink->setCursor(pointingHand());
    // Tab reaches the link and Space or Enter follows it, as a click does; on the
    // accessibility bus it reads as a link that presses.
    platform::markPressable(lblWebLink, openMakerLink, QAccessible::Link);
    lblWebLink->setFocusPolicy(Qt::TabFocus);
    lblRightsLine = label(this, QStringLiteral("All Rights Reserved."), twips(945, 1500, 1440, 195), true);
    lblDescription = label(this,
                           QStringLiteral("ZephraStudio is a suite of interface components: virtual forms, "
                                          "animated labels and the tools they share, for desktop programs."),
                           twips(945, 1845, 4680, 645), false, true);
    setColour(lblDescription, Qt::black);
    lblDisclaimer = label(this,
                          QStringLiteral("Warning: this component is protected by copyright law. Copying or "
                                         "distributing it, or any part of it, without the maker's written "
                                         "permission may result in civil and criminal penalties."),
                          twips(945, 2700, 4725, 1080), false, true);
    setColour(lblDisclaimer, Qt::black);

    // Both banners share one place and start hidden; only the one matching the display is shown
    // later in the constructor.
    for (QLabel** pic : {&picIcon256, &picIcon}) {
        *pic = new QLabel(this);
        (*pic)->setFrameShape(QFrame::Box);
        (*pic)->setLineWidth(1);
        (*pic)->setGeometry(twips(120, 135, 675, 3525));
        (*pic)->setMouseTracking(true);
        (*pic)->hide();
    }
    picIcon256->setPixmap(QPixmap::fromImage(banner(256)));
    picIcon->setPixmap(QPixmap::fromImage(banner(16)));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips(4065, 1035, 1545, 330));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setGeometry(twips(4065, 1410, 1545, 330));
    // Only OK is default, so Enter closes the dialog even when System Info has focus.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutBox::StartSysInfo);

    // Runs after every child exists, so each one, the link included, reports its moves, clicks,
    // focus and keys to eventFilter. A child added later would not.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // The maker's name follows the first legal line on the same row.
    lblWebLink->move(lblMakerLine->x() + lblMakerLine->width(), lblWebLink->y());

    // A colour count over 256 shows the 256-colour banner. A count of 256 or fewer, exactly 256
    // included, shows the 16-colour one.
    double colours = 0;
    if (colourCount)
        colours = *colourCount;
    else
        zglobals::SystemInfo::DisplayColorCount(colours);
    (colours > 256 ? picIcon256 : picIcon)->show();

    setWindowTitle(QStringLiteral("About ") + library_.title);
    lblVersion->setText(
        QStringLiteral("Version %1.%2.%3").arg(library_.major).arg(library_.minor).arg(library_.revision));
    lblVersion->adjustSize();
    lblTitle->setText(library_.title);
    // Labels without text, such as the two banners, fall back to their object name here; the
    // banners then get their own names on the next lines.
    for (QLabel* l : findChildren<QLabel*>())
        l->setAccessibleName(l->text().isEmpty() ? l->objectName() : l->text());
    picIcon256->setAccessibleName(QStringLiteral("banner"));
    picIcon->setAccessibleName(QStringLiteral("banner"));
}

// soundPlayed_ makes the click play on the first show only, not when the dialog is shown again.
void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (soundPlayed_) return;
    soundPlayed_ = true;
    // On screen first, then the click.
    QCoreApplication::processEvents();
    // Any failure to find or play the sound is swallowed so that it cannot stop the dialog.
    try {
        zglobals::SoundPlayer::PlaySoundFile(zglobals::SystemInfo::SoundDirectory() + QStringLiteral("/") +
                                             QLatin1String(zglobals::kClickSoundName));
    } catch (...) {
    }
}

void AboutBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    using platform::SystemColour;
    const QColor face = platform::toQColor(platform::systemColour(SystemColour::ButtonFace));
    const QColor shadow = platform::toQColor(platform::systemColour(SystemColour::ButtonShadow));
    const QColor light = platform::toQColor(platform::systemColour(SystemColour::ButtonHighlight));
    const int fw = width();
    // Rounds the sum, then halves it with integer division: 117.0 gives 58.
    auto half = [](double sum) { return int(std::nearbyint(sum)) / 2; };
    auto box = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        // A QRect built from two points includes both corners, so a box fills through its end row
        // and column.
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), c);
    };
    // A line stops one pixel short of its end point.
    auto line = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        // dx and dy are the signs of the step, each -1, 0 or 1; a zero-length line draws nothing.
        const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
        if (dx == 0 && dy == 0) return;
        p.setPen(c);
        p.drawLine(x1, y1, x2 - dx, y2 - dy);
    };
    // The header band down to the middle between the two top lines.
    const int a = half(lblActiveX->y() + lblActiveX->height() + lblVersion->y());
    const QRect banner = picIcon256->geometry();
    // The 256-colour banner's place (8, 9, 45 x 235) stands for both banners, since they share it.
    const int l = banner.x(), t = banner.y(), w = banner.width(), h = banner.height();
    box(0, 0, fw, a, Qt::white);
    // The banner's drop shadow, 4 pixels to the right and below.
    box(l + 4, t + 4, l + w + 3, a, face);
    box(l + 4, a, l + w + 3, t + h + 3, shadow);
    // Etched lower edge of the band, and where the shadow crosses it.
    line(0, a, fw, a, face);
    line(0, a + 1, fw, a + 1, light);
    line(l + w - 1, a, l + w + 4, a, shadow);
    line(l + w - 1, a + 1, l + w + 4, a + 1, face);
    // Etched separator between the description and the legal notice.
    const int b = half(lblDescription->y() + lblDescription->height() + lblDisclaimer->y());
    const int right = cmdOK->x() + cmdOK->width();
    line(lblVersion->x(), b, right, b, shadow);
    line(lblVersion->x(), b + 1, right, b + 1, light);
}

// The underline doubles as the hover state. When it already matches, nothing changes, so repeated
// moves cause no repaint.
void AboutBox::setLinkHover(bool on) {
    QFont f = lblWebLink->font();
    if (f.underline() == on) return;
    f.setUnderline(on);
    lblWebLink->setFont(f);
    setColour(lblWebLink, on ? kBrightBlue : kDarkBlue);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Moves over the rights line leave the hover as it is; moves over any other child clear it.
    if (event->type() == QEvent::MouseMove) {
        if (watched == lblWebLink)
            setLinkHover(true);
        else if (watched != lblRightsLine)
            setLinkHover(false);
        // Labels pass moves on to the form, which would take the hover back.
        if (qobject_cast<QLabel*>(watched)) return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblWebLink) {
        // Follows the link on release, as a click does, and lets the event go on to the dialog.
        openMakerLink();
    } else if (watched == lblWebLink &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setLinkHover(event->type() == QEvent::FocusIn); // the keyboard is on the link
    } else if (watched == lblWebLink && event->type() == QEvent::KeyPress) {
        // The press key is consumed so that the dialog does not also act on it.
        if (platform::isPressKey(static_cast<QKeyEvent*>(event))) {
            openMakerLink();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves over the bare dialog, outside every label, end the hover.
void AboutBox::mouseMoveEvent(QMouseEvent* event) {
    setLinkHover(false);
    QDialog::mouseMoveEvent(event);
}

// A missing reader and a reader that throws both read as nothing found.
std::optional<QString> AboutBox::GetKeyValue(RegistryRoot root, const QString& path,
                                             const QString& valueName) const {
    try {
        return registry_ ? registry_(root, path, valueName) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Tries the program path from the first key. Only when that value is absent does it build the
// executable's path from the folder under the second key, and then only if the file exists. If the
// first value is found but the start fails, the second key is not tried. Any failure ends in the
// unavailable message, titled with the library's name.
void AboutBox::StartSysInfo() {
    bool started = false;
    try {
        if (auto program = GetKeyValue(RegistryRoot::LocalMachine,
                                       QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                       QStringLiteral("PATH"))) {
            started = starter_(*program);
        } else if (auto folder = GetKeyValue(RegistryRoot::LocalMachine,
                                             QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                             QStringLiteral("MSINFO"))) {
            const QString program = QDir(*folder).filePath(QStringLiteral("MSINFO32.EXE"));
            if (QFile::exists(program)) started = starter_(program);
        }
    } catch (...) {
        started = false;
    }
    if (!started) platform::controlMessage(kSysInfoUnavailable, 0, library_.title);
}

// The dialog lives on the stack, so it is destroyed as soon as exec returns.
void showAboutBox(const LibraryInfo& library) {
    AboutBox box(library);
    box.exec();
}

} // namespace zephra
