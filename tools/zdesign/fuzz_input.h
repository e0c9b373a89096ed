#pragma once
// The bag fuzz target's structured input: the bytes read from the front, built
// into the entries of a stored control. The values include every value of a key's
// enumeration (and one on either side of it), the small whole numbers that pick a
// kind or a style, font sizes up to and past the largest the font object takes,
// and the ends of the number ranges.
#include "platform/controlhost/property_model.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zdesign::fuzzing {

// Reads the input from the front; past its end every read gives zeros.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <typename T> T raw() {
        T v{};
        uint8_t bytes[sizeof(T)] = {};
        for (auto& b : bytes)
            b = byte();
        std::memcpy(&v, bytes, sizeof(T));
        return v;
    }
    QString text();

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A stored key and its property; nullptr for a key that no property describes.
using Key = QPair<QString, const platform::PropertyDef*>;

// The stored keys of a control class, and keys of pictures and of no property.
QList<Key> keysOf(const platform::PropertyTable& table);
// One value for a key.
QVariant value(Reader& r, const platform::PropertyDef* def);
// Up to 40 entries, each a key picked from keys and its value, until the input ends.
platform::PropertyBag bagFrom(Reader& r, const QList<Key>& keys);

} // namespace zdesign::fuzzing
