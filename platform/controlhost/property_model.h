#pragma once
// The property model of hosted controls: one table per control class lists its
// properties (name, type, default, stored key, clamp or enumeration, read-only at
// run time, how to read and set it). The stored form (the property bag), the
// generated property page and the tests all work from that one table.
//
// Bag rules: keys compare without regard to case; a value equal to its default is
// not written; a missing key, or one whose value cannot be read as the property's
// type, reads as its default.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {

// What the host tells its controls (ambient properties).
struct AmbientProperties {
    bool userMode = true; // false while the host window is being designed
    QString displayName;  // the host's name for the instance, e.g. "xpcmdbutton1(3)"
    QFont font;           // the host's font
};

// Value types of control interfaces and their QVariant form.
enum class PropertyType {
    Boolean, // bool
    Integer, // int, 16-bit range
    Long,    // int
    Single,  // float
    Double,  // double
    String,  // QString
    Colour,  // int, an OLE colour
    Font,    // QFont
    Picture  // QImage; a null image is "no picture"
};

// How a stored value relates to the property: pixels kept as twips.
enum class StoredUnit { Plain, TwipsX, TwipsY };

struct PropertyDef {
    using Default = std::function<QVariant(const AmbientProperties&)>;
    using Getter = std::function<QVariant(const QObject&)>;
    using Setter = std::function<void(QObject&, const QVariant&)>;
    using Clamp = std::function<QVariant(const QObject&, const QVariant&)>;

    QString name{};
    PropertyType type = PropertyType::Long;
    Default defaultValue{}; // in the property's own units (pixels for twips-stored values)
    QString key{};          // stored key; empty when the property is not stored
    PropertyType storedType = PropertyType::Long; // type written to the bag
    StoredUnit unit = StoredUnit::Plain;
    Default readDefault{};     // when reading differs from writing; empty: defaultValue
    Clamp clamp{};             // what the setter makes of a value; empty: kept as given
    QStringList enumeration{}; // names of the values 0, 1, ... for an enumerated Long
    bool readOnlyAtRunTime = false;
    Getter get{};
    Setter set{};
    // What a designer shows of the property: its one-line description, the
    // browser's category ("Appearance", "Behavior", "Text", "Misc"; empty for
    // none), whether the browser leaves it out, and whether it is kept only so
    // that older forms load.
    QString description{};
    QString category{};
    bool hidden = false;
    bool obsolete = false;

    bool stored() const { return !key.isEmpty(); }
};

// A member the table has no entry for (a method, a property that is not stored)
// and what a designer shows of it.
struct MemberInfo {
    QString name;
    QString description;
};

class PropertyTable {
  public:
    PropertyTable() = default;
    explicit PropertyTable(QList<PropertyDef> defs, QString description = {}, QList<MemberInfo> members = {})
        : defs_(std::move(defs)), description_(std::move(description)), members_(std::move(members)) {}

    const QList<PropertyDef>& defs() const { return defs_; }
    // By property name, without regard to case; nullptr when there is none.
    const PropertyDef* find(const QString& name) const;
    // By stored key, without regard to case.
    const PropertyDef* findKey(const QString& key) const;

    // The class's own description, as a designer shows it.
    const QString& description() const { return description_; }
    const QList<MemberInfo>& members() const { return members_; }
    // The description of a property or another member; empty when it has none.
    QString memberDescription(const QString& name) const;

  private:
    QList<PropertyDef> defs_;
    QString description_;
    QList<MemberInfo> members_;
};

// While a table is built: the entry of that name (without regard to case), for
// adding what a designer shows. A name the list lacks is a programming error.
PropertyDef& defNamed(QList<PropertyDef>& defs, const QString& name);

// One stored form's entries for one control, in the order written.
class PropertyBag {
  public:
    struct Entry {
        QString key;
        QVariant value;
    };

    // Writes value unless it equals the default; a key written again (in any case) is replaced.
    void write(const QString& key, const QVariant& value, const QVariant& defaultValue);
    // The stored value, or the default when the key is absent.
    QVariant read(const QString& key, const QVariant& defaultValue) const;
    bool contains(const QString& key) const;
    // Puts an entry as given (for stored forms written elsewhere).
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    const QList<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

  private:
    int indexOf(const QString& key) const;
    QList<Entry> entries_;
    // Positions by case-folded key: a stored form of many pictures is read and
    // written key by key.
    QHash<QString, qsizetype> index_;
};

// The values of one control read from a bag, by property name, in table order.
class PropertyValues {
  public:
    void insert(const QString& name, const QVariant& value);
    // Without regard to case; an invalid QVariant when the name is unknown.
    QVariant value(const QString& name) const;
    bool contains(const QString& name) const;
    const QList<QPair<QString, QVariant>>& items() const { return items_; }

  private:
    QList<QPair<QString, QVariant>> items_;
};

// Value conversions between a property's type and QVariant; nullopt when the
// value cannot be read as that type (a stored text that is no number, and so on).
std::optional<QVariant> convertValue(const QVariant& value, PropertyType type);
// Exact comparison after conversion to the type (the bag's "equal to its default").
bool sameValue(const QVariant& a, const QVariant& b, PropertyType type);

// The default a property reads as for this ambient.
QVariant defaultOf(const PropertyDef& def, const AmbientProperties& ambient);

// Writes every stored property of the control, in table order, against its default.
void saveProperties(const PropertyTable& table, const QObject& control, PropertyBag& bag,
                    const AmbientProperties& ambient);
// Reads every stored property; absent or unreadable entries give their defaults.
// Twips are turned into whole pixels: round(twips) div round(twips per pixel).
PropertyValues loadProperties(const PropertyTable& table, const PropertyBag& bag,
                              const AmbientProperties& ambient);
// Applies values through the table's setters, in table order.
void applyProperties(const PropertyTable& table, QObject& control, const PropertyValues& values);
// The new-instance values: each stored property's default through its setter.
void applyDefaults(const PropertyTable& table, QObject& control, const AmbientProperties& ambient);

// Sets one property through the table as a host or property page does: refused with
// error 382 at run time when it is read-only then (source "Class.Name").
void setProperty(const PropertyTable& table, QObject& control, const QString& name, const QVariant& value,
                 const AmbientProperties& ambient, const QString& className);

// Builds a table entry from a getter and setter of a control class.
// T is the QVariant form: getterOf<int>(&Gauge::Min).
template <typename T, typename C, typename R> PropertyDef::Getter getterOf(R (C::*get)() const) {
    return [get](const QObject& o) { return QVariant::fromValue(T((static_cast<const C&>(o).*get)())); };
}
template <typename T, typename C, typename A> PropertyDef::Setter setterOf(void (C::*set)(A)) {
    return [set](QObject& o, const QVariant& v) { (static_cast<C&>(o).*set)(v.value<T>()); };
}
inline PropertyDef::Default constant(const QVariant& v) {
    return [v](const AmbientProperties&) { return v; };
}

} // namespace platform
