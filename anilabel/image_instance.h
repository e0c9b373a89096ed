#pragma once
// One picture of an animated label's series with its display time, and the
// 1-based collection the label keeps them in. The collection takes members of
// any kind, as the run time's does; the label drops what is not a picture.
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <memory>

namespace anilabel {

class ImageInstance {
  public:
    // The picture; null stands for an empty picture.
    QImage Image() const { return image_; }
    void setImage(const QImage& New_Image) { image_ = New_Image; }
    // Milliseconds the picture is shown before the next; stored unchecked.
    qint16 ImageWait() const { return wait_; }
    void setImageWait(qint16 New_ImageWait) { wait_ = New_ImageWait; }

  private:
    QImage image_;
    qint16 wait_ = 0;
};

using ImageInstancePtr = std::shared_ptr<ImageInstance>;

// A new image sharing the picture of `from`, with the same wait.
ImageInstancePtr copyOf(const ImageInstance& from);

class Collection {
  public:
    int Count() const { return int(items_.size()); }
    // Members are numbered from 1; a number outside raises error 9.
    QVariant Item(int index) const;
    // Appends, or inserts before the member `before` (1-based) when it is not 0.
    void Add(const QVariant& item, int before = 0);
    void Remove(int index);

    // Helpers for picture members.
    void Add(const ImageInstancePtr& image, int before = 0) { Add(QVariant::fromValue(image), before); }
    // The picture member at index, or nullptr when the member is something else.
    ImageInstancePtr image(int index) const;

  private:
    QList<QVariant> items_;
};

using CollectionPtr = std::shared_ptr<Collection>;

} // namespace anilabel

Q_DECLARE_METATYPE(anilabel::ImageInstancePtr)
