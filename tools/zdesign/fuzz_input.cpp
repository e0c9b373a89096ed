/*
 * Turns fuzz bytes into typed property values and bags of them: Reader hands out bytes from the
 * front, value() lets one byte choose among nine kinds and draws the rest from number(), text() or
 * enumerated(), and bagFrom() pairs those values with keys from keysOf(). Every choice takes input
 * in order, so the same bytes always build the same bag. Past the end, reads give zeros, so a
 * short input still yields complete values.
 */
#include "tools/zdesign/fuzz_input.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <cmath>
#include <iterator>
#include <limits>

namespace zdesign::fuzzing {

// The length is 0 to 47 characters, each in printable ASCII from space (32) to tilde (126), since
// byte() % 95 spans 0..94.
QString Reader::text() {
    const int n = byte() % 48;
    QString t;
    for (int i = 0; i < n; ++i)
        t += QChar(u' ' + byte() % 95);
    return t;
}

namespace {

double number(Reader& r) {
    static const double interesting[] = {0,
                                         1,
                                         -1,
                                         0.5,
                                         45.5,
                                         2,
                                         3,
                                         48,
                                         64,
                                         65,
                                         72,
                                         -5,
                                         150,
                                         360,
                                         720,
                                         2048,
                                         2049,
                                         2160,
                                         2161,
                                         3000,
                                         30000,
                                         32767,
                                         -32768,
                                         2147483647.0,
                                         -2147483648.0,
                                         4294967295.0,
                                         1e10,
                                         -1e10,
                                         1e30,
                                         -1e30,
                                         3.4e38,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};
    const uint8_t pick = r.byte();
    // Bytes 0..199 index the table modulo its size (pick 40 gives index 6, the value 3); bytes
    // 200..255 take the next eight bytes as a double, so any bit pattern can appear, NaN payloads
    // included.
    if (pick < 200) return interesting[pick % std::size(interesting)];
    return r.raw<double>();
}

// A value of a property with an enumeration (any of its values, or one just
// outside it), or of another whole-number kind or style.
int enumerated(Reader& r, const platform::PropertyDef* def) {
    // With an enumeration of n entries the result runs from -1 to n; for 3 entries, byte % 5 - 1
    // yields -1, 0, 1, 2 or 3. Keys without a definition, or without an enumeration, take one of
    // the fixed small numbers instead.
    if (def && !def->enumeration.isEmpty()) return int(r.byte() % (def->enumeration.size() + 2)) - 1;
    static const int small[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99};
    return small[r.byte() % std::size(small)];
}

} // namespace

QVariant value(Reader& r, const platform::PropertyDef* def) {
    // One byte picks the kind; only the value 8 reaches the default branch.
    switch (r.byte() % 9) {
    case 0:
        return QVariant(bool(r.byte() & 1));
    case 1: {
        const double d = number(r);
        // Finite values inside the int range are truncated (45.5 becomes 45, -1 stays -1);
        // anything else, such as 4294967295, NaN or infinity, is replaced by four raw input bytes.
        if (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) return QVariant(int(d));
        return QVariant(r.raw<qint32>());
    }
    case 2: {
        const double d = number(r);
        // Finite values beyond the float range become 0 rather than infinity, while NaN and the
        // infinities pass through as they are.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return QVariant(float(0));
        return QVariant(float(d));
    }
    case 3:
        return QVariant(number(r));
    case 4:
        return QVariant(r.text());
    case 5: {
        QFont f;
        f.setFamily(r.text());
        const double size = number(r);
        // Only sizes in (0, 1e6] are set; NaN fails both comparisons, so the font keeps its
        // default size.
        if (size > 0 && size <= 1e6) f.setPointSizeF(size);
        f.setBold(r.byte() & 1);
        f.setItalic(r.byte() & 1);
        return QVariant(f);
    }
    case 6: {
        // Each side is 1 to 64 pixels, and the image is filled with one colour taken from four raw
        // bytes, alpha included.
        const int w = 1 + r.byte() % 64, h = 1 + r.byte() % 64;
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(r.raw<quint32>()));
        return QVariant(image);
    }
    case 7:
        return QVariant(QString(QString::number(number(r))));
    default:
        return QVariant(enumerated(r, def));
    }
}

QList<Key> keysOf(const platform::PropertyTable& table) {
    QList<Key> keys;
    for (const auto& d : table.defs())
        if (d.stored()) keys.append({d.key, &d});
    // Seven keys with no definition are always added beside the table's stored keys, so keys is
    // never empty and the modulo in bagFrom always has a nonzero divisor.
    for (int n = 1; n <= 3; ++n) {
        keys.append({QStringLiteral("Image%1").arg(n), nullptr});
        keys.append({QStringLiteral("ImageWait%1").arg(n), nullptr});
    }
    keys.append({QStringLiteral("PictureType"), nullptr});
    return keys;
}

platform::PropertyBag bagFrom(Reader& r, const QList<Key>& keys) {
    platform::PropertyBag bag;
    // The end check falls only between entries, so the last entry may read past the input and get
    // zeros for its remaining bytes.
    for (int n = 0; n < 40 && !r.atEnd(); ++n) {
        const auto& [key, def] = keys[r.byte() % keys.size()];
        bag.set(key, value(r, def));
    }
    return bag;
}

} // namespace zdesign::fuzzing
