/*
 * Looks up a Qt property by name through the object's meta-object, ignoring case, and reads or
 * writes it; a null object or an unknown name gives up quietly.
 */
#include "station/controls/late_bound.h"

#include <QMetaProperty>
#include <QObject>

namespace station {

namespace {
// Returns the first matching index, inherited properties included, or -1.
int indexOf(const QMetaObject* meta, const char* name) {
    const QLatin1String wanted(name);
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (QLatin1String(meta->property(i).name()).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

bool setLateBound(QObject* object, const char* name, const QVariant& value) {
    if (!object) return false;
    const int i = indexOf(object->metaObject(), name);
    if (i < 0) return false;
    QMetaProperty p = object->metaObject()->property(i);
    return p.isWritable() && p.write(object, value);
}

QVariant getLateBound(const QObject* object, const char* name) {
    if (!object) return {};
    const int i = indexOf(object->metaObject(), name);
    return i < 0 ? QVariant() : object->metaObject()->property(i).read(object);
}

} // namespace station
