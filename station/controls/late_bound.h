#pragma once
// Properties reached by name on an object whose class the caller does not know,
// as the controls do with their forms ("ScaleMode", "Borderstyle").
#include <QVariant>

class QObject;

namespace station {

// Writes the property whose name matches without regard to case. False when the
// object has no such property or refuses the value; the object is then unchanged.
bool setLateBound(QObject* object, const char* name, const QVariant& value);
// The property's value, or an invalid QVariant when the object has none.
QVariant getLateBound(const QObject* object, const char* name);

} // namespace station
