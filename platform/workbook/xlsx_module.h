#pragma once
// Inside the Excel writer's module.
#include "platform/workbook/xlsx_writer.h"

namespace platform {

// Excel's rules for sheet names: no []:*?/\, at most 31 characters, unique ignoring case.
QStringList excelSheetNames(const BookData& book);

} // namespace platform
