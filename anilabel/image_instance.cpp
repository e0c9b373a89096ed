/*
 * Maps the collection's 1-based numbers onto a zero-based list and raises error 9 for any number
 * outside 1..Count; copyOf makes a new shared instance holding the same picture and wait.
 */
#include "anilabel/image_instance.h"

#include "platform/runtime/errors.h"

namespace anilabel {

ImageInstancePtr copyOf(const ImageInstance& from) {
    auto copy = std::make_shared<ImageInstance>();
    copy->setImage(from.Image());
    copy->setImageWait(from.ImageWait());
    return copy;
}

QVariant Collection::Item(int index) const {
    if (index < 1 || index > Count()) platform::raise(9);
    return items_[index - 1];
}

void Collection::Add(const QVariant& item, int before) {
    if (before == 0) {
        items_.append(item);
        return;
    }
    // Insertion accepts only 1..Count, so before 1 puts the item first; appending is done only
    // with 0.
    if (before < 1 || before > Count()) platform::raise(9);
    items_.insert(before - 1, item);
}

void Collection::Remove(int index) {
    if (index < 1 || index > Count()) platform::raise(9);
    items_.removeAt(index - 1);
}

ImageInstancePtr Collection::image(int index) const {
    const QVariant v = Item(index);
    return v.metaType() == QMetaType::fromType<ImageInstancePtr>() ? v.value<ImageInstancePtr>() : nullptr;
}

} // namespace anilabel
