#pragma once
// ImageCollection: the "Animation Images" property page of the animated label.
// It edits a copy of the first selected label's pictures and their waits and
// writes them back when the host applies the page.
#include "anilabel/image_instance.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace anilabel {

class ZPAniLabel;

class ImageCollection : public QWidget {
    Q_OBJECT
  public:
    // colourCount: the display's number of colours; unset asks the support library.
    explicit ImageCollection(QWidget* parent = nullptr, std::optional<double> colourCount = std::nullopt);
    ~ImageCollection() override;

    static QString caption() { return QStringLiteral("Animation Images"); }

    // Notifications of the property-page host.
    Q_INVOKABLE void SelectionChanged(const QList<QWidget*>& selected);
    Q_INVOKABLE void ApplyChanges();
    // The page's changed flag, which enables the host's Apply button.
    Q_INVOKABLE bool Changed() const { return changed_; }
    Q_INVOKABLE void clearChanged() { setChanged(false); }

    // The working list and the place of the image shown.
    const Collection& pageImages() const { return *pageImages_; }
    int pageIndex() const { return pageIndex_; }

    // The controls, by their design names.
    QLabel* picIcon256 = nullptr;
    QLabel* picIcon16 = nullptr;
    QFrame* frameEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* lblImageWait = nullptr;
    QLineEdit* txtImageWait = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QLabel* Viewer = nullptr;
    QPushButton* cmdMoveLeft = nullptr;
    QPushButton* cmdMoveRight = nullptr;
    QLabel* lblImageCount = nullptr;

  signals:
    void changedChanged(bool changed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void cmdAdd_Click();
    void cmdInsert_Click();
    void cmdChange_Click();
    void cmdRemove_Click();
    void cmdMoveLeft_Click();
    void cmdMoveRight_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void txtImageWait_Change();

    // The picture of a chosen file; nothing when cancelled or not a picture.
    std::optional<QImage> choosePicture();
    void setChanged(bool on);
    void showImage(int index);
    void fillWaitBox(const QString& text);
    void updateCountLabel();
    int count() const { return pageImages_->Count(); }

    CollectionPtr pageImages_;
    int pageIndex_ = 0;
    bool fillingWaitBox_ = false;
    bool changed_ = false;
    QPointer<ZPAniLabel> selected_;
};

} // namespace anilabel
