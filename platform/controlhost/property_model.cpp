/*
 * Describes control properties through tables of PropertyDef and moves their values between
 * controls, persisted bags and run-time assignments. saveProperties reads each stored property
 * through its getter and converts it to its stored form, with pixels becoming twips. It writes the
 * value only when it differs from the ambient default. loadProperties goes the other way, falling
 * back to the default for absent or unconvertible entries, and applyProperties then hands the
 * result to the setters. convertValue is the coercion rule used by all of them and by setProperty,
 * which turns a refusal into a numbered ControlError.
 */
#include "platform/controlhost/property_model.h"

#include "platform/controlhost/control_error.h"
#include "platform/controlhost/ole_colour.h"

#include <cmath>
#include <limits>

namespace platform {

// Linear, case-insensitive search; with duplicate names the first def wins.
const PropertyDef* PropertyTable::find(const QString& name) const {
    for (const PropertyDef& d : defs_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// An empty key never matches, so defs without a key are never found here.
const PropertyDef* PropertyTable::findKey(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    for (const PropertyDef& d : defs_)
        if (d.key.compare(key, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Properties are tried before other members, so a property hides a member of the same name.
QString PropertyTable::memberDescription(const QString& name) const {
    if (const PropertyDef* d = find(name)) return d->description;
    for (const MemberInfo& m : members_)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return m.description;
    return {};
}

// Aborts the program when the name is missing.
PropertyDef& defNamed(QList<PropertyDef>& defs, const QString& name) {
    for (PropertyDef& d : defs)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
    qFatal("no property %s in the table", qPrintable(name));
}

// index_ maps the case-folded key to its position in entries_, so "Caption" and "caption" are one
// entry, and the first spelling is kept.
int PropertyBag::indexOf(const QString& key) const {
    return int(index_.value(key.toCaseFolded(), -1));
}

void PropertyBag::set(const QString& key, const QVariant& value) {
    const int i = indexOf(key);
    if (i >= 0)
        entries_[i].value = value;
    else {
        // New keys go at the end, keeping the bag in insertion order.
        entries_.append({key, value});
        index_.insert(key.toCaseFolded(), entries_.size() - 1);
    }
}

void PropertyBag::write(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    // Values of different types are never equal: a text "0" is no default of 0.
    const bool equal = value.metaType() == defaultValue.metaType() && value == defaultValue;
    // A value equal to its default is removed rather than stored, so the bag holds only
    // differences.
    if (equal) {
        remove(key);
        return;
    }
    set(key, value);
}

QVariant PropertyBag::read(const QString& key, const QVariant& defaultValue) const {
    const int i = indexOf(key);
    return i >= 0 ? entries_[i].value : defaultValue;
}

bool PropertyBag::contains(const QString& key) const {
    return indexOf(key) >= 0;
}

void PropertyBag::remove(const QString& key) {
    const int i = indexOf(key);
    if (i < 0) return;
    entries_.removeAt(i);
    // Removing shifts every later position down by one, so the whole index is rebuilt.
    index_.clear();
    for (qsizetype n = 0; n < entries_.size(); ++n)
        index_.insert(entries_[n].key.toCaseFolded(), n);
}

// Insertion order is kept; a name differing only in case overwrites the earlier value and keeps
// the earlier spelling.
void PropertyValues::insert(const QString& name, const QVariant& value) {
    for (auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    items_.append({name, value});
}

QVariant PropertyValues::value(const QString& name) const {
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) return item.second;
    return {};
}

bool PropertyValues::contains(const QString& name) const {
    // An entry stored with an invalid QVariant counts as absent.
    return value(name).isValid();
}

namespace {

std::optional<double> numberOf(const QVariant& v) {
    // Invalid, null or unparsable values give nullopt; strings are trimmed before parsing.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0; // True is -1 in the stored forms
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
        return d;
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) return std::nullopt;
        return d;
    }
    }
}

// Rounds, then range-checks: 2.5 gives 2 and 3.5 gives 4, while NaN, infinities and results
// outside [lo, hi] give nullopt.
std::optional<qint64> wholeOf(const QVariant& v, qint64 lo, qint64 hi) {
    const auto d = numberOf(v);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    const double r = std::nearbyint(*d); // halves to even, as the run time rounds
    if (r < double(lo) || r > double(hi)) return std::nullopt;
    return qint64(r);
}

} // namespace

std::optional<QVariant> convertValue(const QVariant& value, PropertyType type) {
    switch (type) {
    case PropertyType::Boolean: {
        if (value.metaType().id() == QMetaType::Bool) return QVariant(value.toBool());
        // "True" and "False" are matched as words first; any other value goes through numberOf, so
        // "0" gives false and "-1" or 2.5 give true.
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QVariant(true);
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QVariant(false);
        }
        const auto d = numberOf(value);
        if (!d) return std::nullopt;
        return QVariant(*d != 0.0);
    }
    case PropertyType::Integer: {
        // Integer is 16-bit: 32767.4 rounds to 32767 and is accepted, while 40000 is refused.
        const auto w = wholeOf(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        if (!w) return std::nullopt;
        return QVariant(int(*w));
    }
    case PropertyType::Long:
    case PropertyType::Colour: {
        const auto w = wholeOf(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        if (w) return QVariant(int(*w));
        // Colours written as unsigned hexadecimal Longs (&H8000000F) keep their bits.
        if (type == PropertyType::Colour) {
            // 2147483663 (0x8000000F) is out of Long range, so for a colour it is retried as
            // unsigned and its bits are kept, giving the negative system-colour value.
            const auto u = wholeOf(value, 0, std::numeric_limits<quint32>::max());
            if (u) return QVariant(int(qint32(quint32(*u))));
        }
        return std::nullopt;
    }
    case PropertyType::Single: {
        const auto d = numberOf(value);
        // A magnitude above the float maximum is refused rather than converted.
        if (!d || std::fabs(*d) > double(std::numeric_limits<float>::max())) return std::nullopt;
        return QVariant(float(*d));
    }
    case PropertyType::Double: {
        const auto d = numberOf(value);
        if (!d) return std::nullopt;
        return QVariant(*d);
    }
    case PropertyType::String:
        // An invalid value is refused; anything QVariant can turn into text is accepted as that
        // text.
        if (!value.isValid()) return std::nullopt;
        if (value.metaType().id() == QMetaType::QString) return value;
        if (value.canConvert<QString>()) return QVariant(value.toString());
        return std::nullopt;
    case PropertyType::Font:
        if (value.metaType().id() == QMetaType::QFont) return value;
        if (value.metaType().id() == QMetaType::QString) {
            QFont f;
            if (f.fromString(value.toString())) return QVariant(f);
        }
        return std::nullopt;
    case PropertyType::Picture:
        if (value.metaType().id() == QMetaType::QImage) return value;
        // A pixmap, or anything else convertible, is turned into a QImage.
        if (value.metaType().id() == QMetaType::QPixmap || value.canConvert<QImage>())
            return QVariant(value.value<QImage>());
        return std::nullopt;
    }
    return std::nullopt;
}

// Both sides pass through convertValue first, so 1 and "1" compare equal as Long; two values that
// both fail to convert count as equal.
bool sameValue(const QVariant& a, const QVariant& b, PropertyType type) {
    const auto x = convertValue(a, type);
    const auto y = convertValue(b, type);
    if (!x || !y) return !x && !y;
    if (type == PropertyType::Picture) {
        const QImage i = x->value<QImage>(), j = y->value<QImage>();
        // Null images compare equal only to each other.
        if (i.isNull() || j.isNull()) return i.isNull() == j.isNull();
        return i == j;
    }
    return *x == *y;
}

QVariant defaultOf(const PropertyDef& def, const AmbientProperties& ambient) {
    // A def without a default function has an invalid default.
    return def.defaultValue ? def.defaultValue(ambient) : QVariant();
}

namespace {

int twipsOf(StoredUnit unit) {
    // Any unit other than TwipsY uses the horizontal factor.
    return unit == StoredUnit::TwipsY ? twipsPerPixelY() : twipsPerPixelX();
}

// The value as written to the bag: pixels become twips.
QVariant toStored(const PropertyDef& def, const QVariant& value) {
    if (def.unit == StoredUnit::Plain) {
        const auto v = convertValue(value, def.storedType);
        return v ? *v : value;
    }
    const auto px = numberOf(value);
    // A non-numeric pixel value is stored as 0 twips; 10 px at 15 twips per pixel is stored as
    // 150.
    const double twips = px ? *px * twipsOf(def.unit) : 0.0;
    // If the stored type refuses the twips value, the raw double is written.
    return convertValue(QVariant(twips), def.storedType).value_or(QVariant(twips));
}

// The stored value as the property takes it: twips become whole pixels, the
// remainder dropped.
std::optional<QVariant> fromStored(const PropertyDef& def, const QVariant& stored) {
    if (def.unit == StoredUnit::Plain) return convertValue(stored, def.type);
    const auto twips =
        wholeOf(stored, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!twips) return std::nullopt;
    // Integer division truncates toward zero: 160 twips give 10 px and -20 twips give -1.
    return convertValue(QVariant(double(*twips / twipsOf(def.unit))), def.type);
}

} // namespace

void saveProperties(const PropertyTable& table, const QObject& control, PropertyBag& bag,
                    const AmbientProperties& ambient) {
    for (const PropertyDef& def : table.defs()) {
        // Only stored properties with a getter are saved; one that matches its default is removed
        // from the bag, not written.
        if (!def.stored() || !def.get) continue;
        try {
            const QVariant stored = toStored(def, def.get(control));
            // The default goes through the same conversion, so a 10 px default is compared as 150
            // twips in the stored type.
            const QVariant dflt = toStored(def, defaultOf(def, ambient));
            if (sameValue(stored, dflt, def.storedType))
                bag.remove(def.key);
            else
                bag.set(def.key, stored);
        } catch (const RuntimeError&) {
            // A property that cannot be read is left out; the others are still written.
        }
    }
}

PropertyValues loadProperties(const PropertyTable& table, const PropertyBag& bag,
                              const AmbientProperties& ambient) {
    PropertyValues values;
    for (const PropertyDef& def : table.defs()) {
        if (!def.stored()) continue;
        // readDefault, when given, replaces the default for loading only.
        const QVariant dflt = def.readDefault ? def.readDefault(ambient) : defaultOf(def, ambient);
        std::optional<QVariant> v;
        if (bag.contains(def.key)) v = fromStored(def, bag.read(def.key, {}));
        // A bag entry that fails to convert falls back to the converted default, and then to the
        // raw default, so every stored property gets a value.
        if (!v) v = convertValue(dflt, def.type);
        values.insert(def.name, v ? *v : dflt);
    }
    return values;
}

void applyProperties(const PropertyTable& table, QObject& control, const PropertyValues& values) {
    for (const PropertyDef& def : table.defs()) {
        // Setters run in table order; names absent from values are skipped, so the other
        // properties stay as they are.
        if (!def.set || !values.contains(def.name)) continue;
        def.set(control, values.value(def.name));
    }
}

void applyDefaults(const PropertyTable& table, QObject& control, const AmbientProperties& ambient) {
    for (const PropertyDef& def : table.defs()) {
        if (!def.stored() || !def.set) continue;
        // A default that does not convert to the property type is skipped without error.
        if (const auto v = convertValue(defaultOf(def, ambient), def.type)) def.set(control, *v);
    }
}

void setProperty(const PropertyTable& table, QObject& control, const QString& name, const QVariant& value,
                 const AmbientProperties& ambient, const QString& className) {
    const PropertyDef* def = table.find(name);
    const QString source = className + QLatin1Char('.') + name;
    // An unknown name, or a property without a setter, raises error 438.
    if (!def || !def->set)
        raiseControlError(438, QStringLiteral("Object doesn't support this property or method"), source);
    if (def->readOnlyAtRunTime && ambient.userMode)
        raiseControlError(kErrSetOnlyAtRunTime, standardDescription(kErrSetOnlyAtRunTime), source);
    const auto v = convertValue(value, def->type);
    // A value convertValue refuses raises error 13; only the converted value reaches the setter.
    if (!v) raiseControlError(13, standardDescription(13), source);
    def->set(control, *v);
}

} // namespace platform
