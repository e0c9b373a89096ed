#include "tools/zdesign/bag_file.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace zdesign {

namespace {

constexpr int kFormat = 1;
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

QJsonObject entryToJson(const platform::PropertyBag::Entry& e) {
    QJsonObject o;
    o[QStringLiteral("key")] = e.key;
    const QVariant& v = e.value;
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
        o[QStringLiteral("value")] = double(v.toFloat());
        break;
    case QMetaType::Double:
        o[QStringLiteral("type")] = QStringLiteral("double");
        o[QStringLiteral("value")] = v.toDouble();
        break;
    case QMetaType::QFont:
        o[QStringLiteral("type")] = QStringLiteral("font");
        o[QStringLiteral("value")] = v.value<QFont>().toString();
        break;
    case QMetaType::QImage: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        v.value<QImage>().save(&buffer, "PNG");
        o[QStringLiteral("type")] = QStringLiteral("picture");
        o[QStringLiteral("value")] = QString::fromLatin1(png.toBase64());
        break;
    }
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
        if (d < -2147483648.0 || d > 2147483647.0 || d != std::floor(d)) return std::nullopt;
        return QVariant(int(d));
    }
    if (type == QLatin1String("single") && v.isDouble()) return QVariant(float(v.toDouble()));
    if (type == QLatin1String("double") && v.isDouble()) return QVariant(v.toDouble());
    if (type == QLatin1String("string") && v.isString()) return QVariant(v.toString());
    if (type == QLatin1String("font") && v.isString()) {
        QFont f;
        if (!f.fromString(v.toString())) return std::nullopt;
        return QVariant(f);
    }
    if (type == QLatin1String("picture") && v.isString()) {
        const QImage image = QImage::fromData(QByteArray::fromBase64(v.toString().toLatin1()), "PNG");
        if (image.isNull()) return std::nullopt;
        return QVariant(image);
    }
    return std::nullopt;
}

} // namespace

bool saveBag(const QString& path, const StoredControl& control, QString* error) {
    QJsonArray entries;
    for (const auto& e : control.bag.entries())
        entries.append(entryToJson(e));
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("class")] = control.progId;
    root[QStringLiteral("entries")] = entries;
    QSaveFile file(path);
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
    if (root.value(QStringLiteral("format")).toInt() != kFormat)
        return fail(QStringLiteral("unknown format version"));
    StoredControl control;
    control.progId = root.value(QStringLiteral("class")).toString();
    if (control.progId.isEmpty()) return fail(QStringLiteral("it names no control class"));
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (!entries.isArray()) return fail(QStringLiteral("it holds no entries"));
    for (const QJsonValue& item : entries.toArray()) {
        const QJsonObject o = item.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const std::optional<QVariant> value = entryFromJson(o);
        if (key.isEmpty() || !value) return fail(QStringLiteral("the entry \"%1\" is damaged").arg(key));
        control.bag.set(key, *value);
    }
    return control;
}

} // namespace zdesign
