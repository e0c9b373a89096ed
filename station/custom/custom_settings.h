#pragma once
// The settings sheet as the custom report reads it, on the template format's
// readers: the category names and the whole numbers of entry cells.
#include "station/templates/template_format.h"

#include <QString>

namespace station {

using Category = TemplateCategory;

// A row, column or code character as a whole number: error 13 when the text is
// empty or not a number, error 380 when it names no row or column (below 1).
qint32 wholeNumber(const QString& text);

} // namespace station
