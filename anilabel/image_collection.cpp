/*
 * Runs the property page that edits a label's animation frames on a private copy. SelectionChanged
 * copies the first selected label's images into pageImages_ and shows frame 1. The buttons then
 * add, insert, replace, remove, reorder and step through that copy, tracking the shown frame in
 * the 1-based pageIndex_, where 0 means none. Each edit calls setChanged, and ApplyChanges later
 * replaces the label's images with copies of the page's, so nothing reaches the label before
 * ApplyChanges runs. fillingWaitBox_ keeps text the code writes into the wait box from being read
 * back as a user edit.
 */
#include "anilabel/image_collection.h"

#include "aboutbox/about_box.h"
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/message_service.h"
#include "platform/runtime/conversions.h"
#include "zglobals/zglobals.h"

#include <QEvent>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace anilabel {

namespace {

constexpr int kTwips = 15;
constexpr const char* kTitle = "ZephraAniLabel";

// Uses the same conversion as the about dialog: 15 twips per pixel, truncated, so 6690 x 3630
// gives 446 x 242.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

QFont pageFont(double points = 8.25, bool bold = false) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& place, bool enabled) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setEnabled(enabled);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ImageCollection::ImageCollection(QWidget* parent, std::optional<double> colourCount) : QWidget(parent) {
    // Paired with the destructor's countObject(-1), so the library's unload test sees a live page.
    countObject(1);
    pageImages_ = std::make_shared<Collection>();
    setWindowTitle(caption());
    setFont(pageFont());
    setFixedSize(6690 / kTwips, 3630 / kTwips);

    // Both pictures share one place and start hidden; the colour check at the end of the
    // constructor shows one.
    for (QLabel** pic : {&picIcon256, &picIcon16}) {
        *pic = new QLabel(this);
        (*pic)->setGeometry(twips(30, 45, 705, 3555));
        (*pic)->hide();
    }
    picIcon256->setPixmap(QPixmap::fromImage(zephra::AboutBox::banner(256)));
    picIcon16->setPixmap(QPixmap::fromImage(zephra::AboutBox::banner(16)));
    picIcon256->setAccessibleName(QStringLiteral("picture strip"));
    picIcon16->setAccessibleName(QStringLiteral("picture strip"));

    frameEdit = new QFrame(this);
    frameEdit->setGeometry(twips(870, 60, 2085, 2970));
    frameEdit->setFrameShape(QFrame::StyledPanel);
    auto* frameCaption = new QLabel(QStringLiteral("Edit Collection Image"), frameEdit);
    frameCaption->move(6, 2);
    frameCaption->adjustSize();
    frameEdit->setAccessibleName(frameCaption->text());

    // Change and Remove start disabled because the page starts with no images. Insert is enabled
    // but does nothing until a frame is shown.
    cmdAdd = button(frameEdit, QStringLiteral("&Add Image"), twips(195, 330, 1680, 375), true);
    cmdInsert = button(frameEdit, QStringLiteral("&Insert Image"), twips(195, 780, 1680, 375), true);
    cmdChange = button(frameEdit, QStringLiteral("C&hange Image"), twips(195, 1230, 1680, 375), false);
    cmdRemove = button(frameEdit, QStringLiteral("Re&move Image"), twips(195, 1680, 1680, 375), false);
    lblImageWait = new QLabel(QStringLiteral("Image &Wait Interval:"), frameEdit);
    lblImageWait->move(twips(195, 2190, 1425, 195).topLeft());
    lblImageWait->adjustSize();
    txtImageWait = new QLineEdit(QStringLiteral("250"), frameEdit);
    txtImageWait->setGeometry(twips(195, 2430, 1680, 285));
    txtImageWait->setEnabled(false);
    txtImageWait->setAccessibleName(QStringLiteral("Image Wait Interval:"));
    // The buddy lets the label's mnemonic move focus to the box.
    lblImageWait->setBuddy(txtImageWait);

    cmdPrevious = button(this, QStringLiteral("<< &Previous Image"), twips(3105, 150, 1680, 315), false);
    cmdNext = button(this, QStringLiteral("&Next Image >>"), twips(4830, 150, 1680, 315), false);
    Viewer = new QLabel(this);
    Viewer->setGeometry(twips(3105, 585, 3405, 2445));
    Viewer->setFrameShape(QFrame::Box);
    Viewer->setLineWidth(1);
    Viewer->setScaledContents(true);
    Viewer->setAccessibleName(QStringLiteral("Viewer"));
    // Lets a click on the picture act like Change Image, through eventFilter.
    Viewer->installEventFilter(this);
    cmdMoveLeft = button(this, QStringLiteral("<< Move Image &Left"), twips(3105, 3180, 1680, 315), false);
    cmdMoveRight = button(this, QStringLiteral("Move Image &Right >>"), twips(4830, 3180, 1680, 315), false);
    lblImageCount = new QLabel(QStringLiteral("Image 0 of 0"), this);
    lblImageCount->move(twips(870, 3165, 1530, 300).topLeft());
    lblImageCount->setFont(pageFont(12, true));
    QPalette pal = lblImageCount->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblImageCount->setPalette(pal);
    lblImageCount->adjustSize();

    connect(cmdAdd, &QPushButton::clicked, this, &ImageCollection::cmdAdd_Click);
    connect(cmdInsert, &QPushButton::clicked, this, &ImageCollection::cmdInsert_Click);
    connect(cmdChange, &QPushButton::clicked, this, &ImageCollection::cmdChange_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &ImageCollection::cmdRemove_Click);
    connect(cmdMoveLeft, &QPushButton::clicked, this, &ImageCollection::cmdMoveLeft_Click);
    connect(cmdMoveRight, &QPushButton::clicked, this, &ImageCollection::cmdMoveRight_Click);
    connect(cmdNext, &QPushButton::clicked, this, &ImageCollection::cmdNext_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &ImageCollection::cmdPrevious_Click);
    connect(txtImageWait, &QLineEdit::textChanged, this, &ImageCollection::txtImageWait_Change);

    // Over 256 colours shows the 256-colour picture; 256 or fewer shows the 16-colour one.
    double colours = 0;
    if (colourCount)
        colours = *colourCount;
    else
        zglobals::SystemInfo::DisplayColorCount(colours);
    (colours > 256 ? picIcon256 : picIcon16)->show();
}

ImageCollection::~ImageCollection() {
    countObject(-1);
}

bool ImageCollection::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the viewer still handles it.
    if (watched == Viewer && event->type() == QEvent::MouseButtonRelease) cmdChange_Click();
    return QWidget::eventFilter(watched, event);
}

void ImageCollection::setChanged(bool on) {
    // Emits changedChanged only when the flag actually flips.
    if (changed_ == on) return;
    changed_ = on;
    emit changedChanged(on);
}

void ImageCollection::updateCountLabel() {
    // Shows the position and the total, for example "Image 2 of 5"; adjustSize fits the label to
    // the new text.
    lblImageCount->setText(QStringLiteral("Image %1 of %2").arg(pageIndex_).arg(count()));
    lblImageCount->adjustSize();
}

void ImageCollection::showImage(int index) {
    // An out-of-range index, a missing entry and an empty picture all clear the viewer.
    ImageInstancePtr image = index >= 1 && index <= count() ? pageImages_->image(index) : nullptr;
    if (image && !image->Image().isNull())
        Viewer->setPixmap(QPixmap::fromImage(image->Image()));
    else
        Viewer->clear();
}

void ImageCollection::fillWaitBox(const QString& text) {
    // While the flag is set, txtImageWait_Change returns at once, so filling the box is not taken
    // as an edit.
    fillingWaitBox_ = true;
    txtImageWait->setText(text);
    fillingWaitBox_ = false;
}

void ImageCollection::SelectionChanged(const QList<QWidget*>& selected) {
    // Only the first selected widget counts, and only when it is a label; otherwise the page works
    // on an empty list.
    selected_ = selected.isEmpty() ? nullptr : qobject_cast<ZPAniLabel*>(selected.first());
    CollectionPtr images = selected_ ? selected_->Images() : std::make_shared<Collection>();
    const int n = images->Count();
    if (n < 1) {
        lblImageCount->setText(QStringLiteral("Image 0 of 0"));
        lblImageCount->adjustSize();
        for (QWidget* w : {static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(cmdChange),
                           static_cast<QWidget*>(cmdInsert), static_cast<QWidget*>(cmdMoveRight),
                           static_cast<QWidget*>(txtImageWait)})
            w->setEnabled(false);
    } else {
        lblImageCount->setText(QStringLiteral("Image 1 of %1").arg(n));
        lblImageCount->adjustSize();
        for (QWidget* w : {static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(cmdChange),
                           static_cast<QWidget*>(txtImageWait), static_cast<QWidget*>(cmdInsert)})
            w->setEnabled(true);
        cmdNext->setEnabled(n >= 2);
        cmdMoveRight->setEnabled(n >= 2);
    }
    // Each image is copied, so edits on the page leave the label's own images alone; missing
    // entries are skipped.
    pageImages_ = std::make_shared<Collection>();
    for (int i = 1; i <= n; ++i) {
        if (ImageInstancePtr image = images->image(i)) pageImages_->Add(copyOf(*image));
    }
    if (n >= 1) {
        showImage(1);
        fillWaitBox(QString::number(pageImages_->image(1)->ImageWait()));
        pageIndex_ = 1;
    }
}

void ImageCollection::ApplyChanges() {
    if (!selected_) return;
    // Removing item 1 as many times as the label held empties the label. The page's images are
    // then appended in order, as copies, so the page keeps its own.
    const int held = selected_->Images()->Count();
    for (int i = 0; i < held; ++i)
        selected_->Images()->Remove(1);
    for (int i = 1; i <= count(); ++i)
        selected_->Images()->Add(copyOf(*pageImages_->image(i)));
    selected_->Images(); // the stored count follows the last change too
}

// Returns nullopt on cancel, when the dialog throws and when the file is unreadable; only the last
// case shows a message.
std::optional<QImage> ImageCollection::choosePicture() {
    platform::FileRequest request;
    request.title = QStringLiteral("Select Image");
    request.filter = QStringLiteral("Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|Icons (*.ico)|*.ico");
    std::optional<QString> path;
    try {
        path = platform::controlDialogs().openFile(request);
    } catch (...) {
        return std::nullopt;
    }
    if (!path) return std::nullopt;
    QImageReader reader(*path);
    // The format comes from the file's contents, not its extension.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        platform::controlMessage(QStringLiteral("The file you selected was not a valid graphics file."), 48,
                                 QLatin1String(kTitle));
        return std::nullopt;
    }
    return image;
}

// Appends after the last frame and shows it with a 250 ms wait. Because it is now last, Next and
// Move Right turn off, while Previous and Move Left turn on once there are two frames.
void ImageCollection::cmdAdd_Click() {
    const std::optional<QImage> picture = choosePicture();
    if (!picture) return;
    auto image = std::make_shared<ImageInstance>();
    image->setImage(*picture);
    image->setImageWait(250);
    pageImages_->Add(image);
    pageIndex_ = count();
    cmdNext->setEnabled(false);
    cmdMoveRight->setEnabled(false);
    cmdInsert->setEnabled(true);
    cmdPrevious->setEnabled(count() >= 2);
    cmdMoveLeft->setEnabled(count() >= 2);
    cmdChange->setEnabled(true);
    cmdRemove->setEnabled(true);
    setChanged(true);
    showImage(pageIndex_);
    fillWaitBox(QStringLiteral("250"));
    txtImageWait->setEnabled(true);
    updateCountLabel();
}

void ImageCollection::cmdInsert_Click() {
    // Needs a shown frame to insert at; with none, it returns before asking for a file.
    if (pageIndex_ < 1 || pageIndex_ > count()) return;
    const std::optional<QImage> picture = choosePicture();
    if (!picture) return;
    auto image = std::make_shared<ImageInstance>();
    image->setImage(*picture);
    image->setImageWait(250);
    // The new image goes in at pageIndex_, which stays unchanged, and the box is reset to the 250
    // wait.
    pageImages_->Add(image, pageIndex_);
    cmdNext->setEnabled(true);
    cmdMoveRight->setEnabled(true);
    setChanged(true);
    showImage(pageIndex_);
    fillWaitBox(QStringLiteral("250"));
    txtImageWait->setEnabled(true);
    updateCountLabel();
}

void ImageCollection::cmdChange_Click() {
    if (count() == 0 || pageIndex_ < 1 || pageIndex_ > count()) return;
    const std::optional<QImage> picture = choosePicture();
    if (!picture) return;
    // Only the picture is replaced; the frame's wait stays as it was.
    pageImages_->image(pageIndex_)->setImage(*picture);
    setChanged(true);
    showImage(pageIndex_);
}

void ImageCollection::cmdRemove_Click() {
    if (pageIndex_ < 1 || pageIndex_ > count()) return;
    pageImages_->Remove(pageIndex_);
    // Removing the last frame moves the page back one: removing 3 of 3 leaves 2 of 2 with Next
    // off. When the list empties, the index drops to 0 and every editing control is disabled.
    if (pageIndex_ > count()) pageIndex_ = count();
    if (pageIndex_ < 1) {
        for (QWidget* w : {static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdPrevious),
                           static_cast<QWidget*>(cmdMoveLeft), static_cast<QWidget*>(cmdMoveRight),
                           static_cast<QWidget*>(cmdInsert), static_cast<QWidget*>(cmdChange),
                           static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(txtImageWait)})
            w->setEnabled(false);
        lblImageCount->setText(QStringLiteral("Image 0 of 0"));
        lblImageCount->adjustSize();
        Viewer->clear();
    } else {
        showImage(pageIndex_);
        fillWaitBox(QString::number(pageImages_->image(pageIndex_)->ImageWait()));
        cmdPrevious->setEnabled(pageIndex_ != 1);
        cmdMoveLeft->setEnabled(pageIndex_ != 1);
        cmdNext->setEnabled(pageIndex_ < count());
        cmdMoveRight->setEnabled(true);
        updateCountLabel();
    }
    setChanged(true);
}

void ImageCollection::cmdMoveLeft_Click() {
    if (pageIndex_ < 2 || pageIndex_ > count()) return;
    // With the shown frame at 3, the index becomes 2, the frame's new place once its neighbour
    // moves behind it.
    --pageIndex_;
    // The left neighbour goes behind the shown image, which stays shown.
    ImageInstancePtr neighbour = copyOf(*pageImages_->image(pageIndex_));
    pageImages_->Remove(pageIndex_);
    // When the neighbour's new place is past the end, it is appended instead: moving frame 2 of 2
    // left removes frame 1 and appends it, reversing the pair.
    if (pageIndex_ + 1 > count())
        pageImages_->Add(neighbour);
    else
        pageImages_->Add(neighbour, pageIndex_ + 1);
    cmdNext->setEnabled(true);
    cmdMoveRight->setEnabled(true);
    if (pageIndex_ == 1) {
        cmdPrevious->setEnabled(false);
        cmdMoveLeft->setEnabled(false);
    }
    setChanged(true);
    updateCountLabel();
}

void ImageCollection::cmdMoveRight_Click() {
    if (pageIndex_ < 1 || pageIndex_ >= count()) return;
    // With the shown frame at 1, the index becomes 2, where the shown frame sits once its right
    // neighbour is put in front of it.
    ++pageIndex_;
    // The right neighbour goes in front of the shown image.
    ImageInstancePtr neighbour = copyOf(*pageImages_->image(pageIndex_));
    pageImages_->Remove(pageIndex_);
    pageImages_->Add(neighbour, pageIndex_ - 1);
    cmdPrevious->setEnabled(true);
    cmdMoveLeft->setEnabled(true);
    if (pageIndex_ == count()) {
        cmdNext->setEnabled(false);
        cmdMoveRight->setEnabled(false);
    }
    setChanged(true);
    updateCountLabel();
}

void ImageCollection::cmdNext_Click() {
    if (pageIndex_ >= count()) return;
    // The flag is set by hand because the box is filled directly with setText below rather than
    // through fillWaitBox.
    fillingWaitBox_ = true;
    ++pageIndex_;
    showImage(pageIndex_);
    if (ImageInstancePtr image = pageImages_->image(pageIndex_))
        txtImageWait->setText(QString::number(image->ImageWait()));
    updateCountLabel();
    // Reaching the last frame turns Next and Move Right off. With two or more frames, Previous and
    // Move Left turn on.
    if (pageIndex_ == count()) {
        cmdNext->setEnabled(false);
        cmdMoveRight->setEnabled(false);
    }
    if (count() > 1) {
        cmdPrevious->setEnabled(true);
        cmdMoveLeft->setEnabled(true);
    }
    fillingWaitBox_ = false;
}

void ImageCollection::cmdPrevious_Click() {
    // Left over from an earlier selection, the button does nothing on an empty list.
    if (pageIndex_ < 2 || pageIndex_ > count()) return;
    fillingWaitBox_ = true;
    --pageIndex_;
    showImage(pageIndex_);
    if (ImageInstancePtr image = pageImages_->image(pageIndex_))
        txtImageWait->setText(QString::number(image->ImageWait()));
    updateCountLabel();
    // Reaching frame 1 turns Previous and Move Left off. With two or more frames, Next and Move
    // Right turn on.
    if (pageIndex_ == 1) {
        cmdPrevious->setEnabled(false);
        cmdMoveLeft->setEnabled(false);
    }
    if (count() > 1) {
        cmdNext->setEnabled(true);
        cmdMoveRight->setEnabled(true);
    }
    fillingWaitBox_ = false;
}

// Stores the typed wait on the shown frame. Values over 32767, such as 40000, and values under 1,
// such as 0, are refused with a message, and the box goes back to the stored wait. Text that
// throws on conversion counts as over range. Empty or blank text sets the default of 250.
void ImageCollection::txtImageWait_Change() {
    if (fillingWaitBox_) return;
    if (pageIndex_ < 1 || pageIndex_ > count()) return;
    ImageInstancePtr image = pageImages_->image(pageIndex_);
    if (!image) return;
    const QString text = txtImageWait->text();
    double v = 0;
    try {
        v = platform::val(text);
    } catch (...) {
        v = 1e300; // past every range: refused below
    }
    auto refuse = [&](const QString& message) {
        platform::controlMessage(message, 64, QLatin1String(kTitle));
        // fillWaitBox sets the guard flag, so restoring the box does not call this method again.
        fillWaitBox(QString::number(image->ImageWait()));
    };
    if (v > 32767) {
        refuse(QStringLiteral("You cannot enter an interval greater than 32767 milliseconds."));
        return;
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && v < 1) {
        refuse(QStringLiteral("You cannot enter an interval less than 1 millisecond."));
        return;
    }
    if (trimmed.isEmpty()) {
        image->setImageWait(250);
        setChanged(true);
        return;
    }
    try {
        image->setImageWait(platform::cint(text));
    } catch (...) {
        // A text that is no whole number leaves the wait as it was.
    }
    // The page is marked changed even when the conversion failed and the wait was kept.
    setChanged(true);
}

} // namespace anilabel
