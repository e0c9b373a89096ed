/*
 * Stores a control's class and property bag as JSON and reads them back. Each bag entry becomes an
 * object with key, type and value: numbers that JSON cannot hold travel as text, fonts as an
 * object of their parts, and images as base64 PNG. loadBag checks size, format and class, then
 * makes two passes over the entries. The first sums what the pictures would decode to, from their
 * headers alone, and refuses the file past the bound; the second converts each entry and stops at
 * the first one that is damaged.
 */
#include "tools/zdesign/bag_file.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zdesign {

namespace {

constexpr int kFormat = 1;
// Checked against the file's size before readAll, so a larger file is refused without being read
// into memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// A stored picture decodes to no more than this (megabytes).
constexpr int kMaxPictureMegabytes = 64;
// All pictures of one stored control together (a label's collection may hold
// thousands) decode to no more than this; checked from their headers before any
// is decoded.
constexpr qint64 kMaxPicturesMegabytes = 256;

// JSON has no NaN or infinities: they are written as these texts.
QJsonValue numberToJson(double d) {
    // For example, NaN is written as "NaN", negative infinity as "-Infinity", and 2.5 stays a JSON
    // number.
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return d;
}

// Anything else gives nullopt: a bool, an object, or text such as "nan" in lower case, since the
// match is exact.
std::optional<double> numberFromJson(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    // Files of earlier versions wrote every NaN or infinity as null.
    if (v.isNull()) return std::numeric_limits<double>::quiet_NaN();
    const QString t = v.toString();
    if (t == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("Infinity")) return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-Infinity")) return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// A font as its parts: a family may hold commas, which the one-text form of a
// font cannot carry.
QJsonObject fontToJson(const QFont& f) {
    QJsonObject o;
    o[QStringLiteral("family")] = f.family();
    // QFont reports -1 for whichever of point and pixel size it does not use, so only one of the
    // two stored sizes is positive.
    o[QStringLiteral("pointSize")] = numberToJson(f.pointSizeF());
    o[QStringLiteral("pixelSize")] = f.pixelSize();
    o[QStringLiteral("weight")] = int(f.weight());
    o[QStringLiteral("italic")] = f.italic();
    o[QStringLiteral("underline")] = f.underline();
    o[QStringLiteral("strikeOut")] = f.strikeOut();
    return o;
}

std::optional<QFont> fontFromJson(const QJsonValue& v) {
    QFont f;
    if (v.isString()) { // the one-text form of earlier files
        if (!f.fromString(v.toString())) return std::nullopt;
        return f;
    }
    if (!v.isObject()) return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue family = o.value(QStringLiteral("family"));
    const auto points = numberFromJson(o.value(QStringLiteral("pointSize")));
    const QJsonValue pixels = o.value(QStringLiteral("pixelSize"));
    const QJsonValue weight = o.value(QStringLiteral("weight"));
    // Family, point size, pixel size and weight must all be present and typed right; italic,
    // underline and strike-out read as false when they are missing.
    if (!family.isString() || !points || !pixels.isDouble() || !weight.isDouble()) return std::nullopt;
    const double w = weight.toDouble();
    // The weight must lie within QFont's weight scale of 1..1000; a value such as 0 or 2000 marks
    // the entry as damaged.
    if (!(w >= 1 && w <= 1000)) return std::nullopt;
    // The parts stored, nothing of the program's own font (its style hint).
    f.setStyleHint(QFont::AnyStyle);
    f.setFamily(family.toString());
    // Sizes as the font object takes them; one it refuses leaves its default.
    if (*points > 0 && *points <= std::numeric_limits<int>::max())
        f.setPointSizeF(*points);
    else if (pixels.toDouble() > 0 && pixels.toDouble() <= std::numeric_limits<int>::max())
        f.setPixelSize(int(pixels.toDouble()));
    f.setWeight(QFont::Weight(int(w)));
    f.setItalic(o.value(QStringLiteral("italic")).toBool());
    f.setUnderline(o.value(QStringLiteral("underline")).toBool());
    f.setStrikeOut(o.value(QStringLiteral("strikeOut")).toBool());
    return f;
}

QImage pictureFromPng(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    // The limit is in megabytes per picture; when decoding would need more, read gives a null
    // image, and the caller treats that as damaged.
    reader.setAllocationLimit(kMaxPictureMegabytes);
    return reader.read();
}

// What a stored picture decodes to, in bytes, from its header alone; nothing
// when the header cannot be read.
std::optional<qint64> decodedBytes(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    const QImage::Format format = reader.imageFormat();
    // A format the reader cannot name from the header is counted at 32 bits a pixel, the widest
    // case.
    const qint64 bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // For example, a picture 10 pixels wide at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes a
    // line. Each result is capped one byte past the total bound, so even a single large picture
    // still trips the check.
    const qint64 bytesPerLine = (size.width() * bits + 31) / 32 * 4; // lines are padded to 32 bits
    // Taken no further than past the bound, so that sums of many cannot overflow.
    return qint64(std::min(double(bytesPerLine) * size.height(), double(kMaxPicturesMegabytes << 20) + 1));
}

bool isPicture(const QJsonObject& o) {
    return o.value(QStringLiteral("type")).toString() == QLatin1String("picture");
}

QByteArray pictureBytes(const QJsonObject& o) {
    return QByteArray::fromBase64(o.value(QStringLiteral("value")).toString().toLatin1());
}

QJsonObject entryToJson(const platform::PropertyBag::Entry& e) {
    QJsonObject o;
    o[QStringLiteral("key")] = e.key;
    const QVariant& v = e.value;
    // All the integer kinds listed are written under "int" and read back as a plain int, which
    // entryFromJson limits to the 32-bit range.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        o[QStringLiteral("type")] = QStringLiteral("bool");
        o[QStringLiteral("value")] = v.toBool();
        break;
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        o[QStringLiteral("type")] = QStringLiteral("int");
        o[QStringLiteral("value")] = v.toLongLong();
        break;
    case QMetaType::Float:
        o[QStringLiteral("type")] = QStringLiteral("single");
        o[QStringLiteral("value")] = numberToJson(double(v.toFloat()));
        break;
    case QMetaType::Double:
        o[QStringLiteral("type")] = QStringLiteral("double");
        o[QStringLiteral("value")] = numberToJson(v.toDouble());
        break;
    case QMetaType::QFont:
        o[QStringLiteral("type")] = QStringLiteral("font");
        o[QStringLiteral("value")] = fontToJson(v.value<QFont>());
        break;
    // The image is encoded to PNG in memory, then base64 text; the reader reverses both steps.
    case QMetaType::QImage: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        v.value<QImage>().save(&buffer, "PNG");
        o[QStringLiteral("type")] = QStringLiteral("picture");
        o[QStringLiteral("value")] = QString::fromLatin1(png.toBase64());
        break;
    }
    // Any other type is stored as the text QVariant::toString gives it and comes back as a
    // QString, not as its original type.
    default:
        o[QStringLiteral("type")] = QStringLiteral("string");
        o[QStringLiteral("value")] = v.toString();
    }
    return o;
}

std::optional<QVariant> entryFromJson(const QJsonObject& o) {
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue v = o.value(QStringLiteral("value"));
    if (type == QLatin1String("bool") && v.isBool()) return QVariant(v.toBool());
    if (type == QLatin1String("int") && v.isDouble()) {
        const double d = v.toDouble();
        // The value must be whole and fit in an int: 3.5 is refused, and so is 2147483648.
        if (d < -2147483648.0 || d > 2147483647.0 || d != std::floor(d)) return std::nullopt;
        return QVariant(int(d));
    }
    if (type == QLatin1String("single") || type == QLatin1String("double")) {
        const auto d = numberFromJson(v);
        if (!d) return std::nullopt;
        if (type == QLatin1String("double")) return QVariant(*d);
        // A finite value beyond float's range, such as 1e39, is refused; NaN and the infinities
        // pass through as float.
        if (std::isfinite(*d) && std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
        return QVariant(float(*d));
    }
    if (type == QLatin1String("string") && v.isString()) return QVariant(v.toString());
    if (type == QLatin1String("font")) {
        const auto f = fontFromJson(v);
        if (!f) return std::nullopt;
        return QVariant(*f);
    }
    // A picture needs a string value; it is decoded under the per-picture limit, and a null image
    // means damage.
    if (type == QLatin1String("picture") && v.isString()) {
        const QImage image = pictureFromPng(pictureBytes(o));
        if (image.isNull()) return std::nullopt;
        return QVariant(image);
    }
    return std::nullopt;
}

} // namespace

// Entries are written in the order bag.entries() gives them, each converted by entryToJson.
bool saveBag(const QString& path, const StoredControl& control, QString* error) {
    QJsonArray entries;
    for (const auto& e : control.bag.entries())
        entries.append(entryToJson(e));
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("class")] = control.progId;
    root[QStringLiteral("entries")] = entries;
    QSaveFile file(path);
    // QSaveFile writes beside the target and renames only on commit, so a failed open, write or
    // commit leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<StoredControl> loadBag(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1 cannot be read: %2").arg(path, why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    if (file.size() > kMaxFileSize) return fail(QStringLiteral("the file is too large"));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("it is not a stored control (%1)").arg(parse.errorString()));
    const QJsonObject root = doc.object();
    // A missing format reads as 0 through toInt, so it is reported as an unknown version too.
    if (root.value(QStringLiteral("format")).toInt() != kFormat)
        return fail(QStringLiteral("unknown format version"));
    StoredControl control;
    control.progId = root.value(QStringLiteral("class")).toString();
    if (control.progId.isEmpty()) return fail(QStringLiteral("it names no control class"));
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (!entries.isArray()) return fail(QStringLiteral("it holds no entries"));
    qint64 pictureBytesTotal = 0;
    // First pass: only headers are read, nothing is decoded. Items that are not objects become
    // empty objects and are skipped here as non-pictures.
    for (const QJsonValue& item : entries.toArray()) {
        const QJsonObject o = item.toObject();
        if (!isPicture(o)) continue;
        // A header that cannot be read leaves the picture to be refused as damaged below.
        pictureBytesTotal += decodedBytes(pictureBytes(o)).value_or(0);
    }
    // The bound is 256 MiB. The reported size rounds up to whole megabytes: 300 MiB and one byte
    // is shown as 301 MB.
    if (pictureBytesTotal > kMaxPicturesMegabytes << 20)
        return fail(
            QStringLiteral("it is damaged: its pictures together decode to %1 MB, more than the %2 MB "
                           "of one stored control")
                .arg((pictureBytesTotal + (1 << 20) - 1) >> 20)
                .arg(kMaxPicturesMegabytes));
    for (const QJsonValue& item : entries.toArray()) {
        const QJsonObject o = item.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const std::optional<QVariant> value = entryFromJson(o);
        // Stops at the first bad entry; an item that is not an object has an empty key and fails
        // here.
        if (key.isEmpty() || !value) return fail(QStringLiteral("the entry \"%1\" is damaged").arg(key));
        control.bag.set(key, *value);
    }
    return control;
}

} // namespace zdesign
