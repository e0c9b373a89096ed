#pragma once
// Excel export (.xlsx through libxlsxwriter): sheet names, texts, numbers, widths, heights,
// formats and pictures (vector pictures rendered to PNG).
#include "platform/workbook/workbook_data.h"

namespace platform {

// Writes all or nothing; raises 75 when the file cannot be written.
void writeXlsx(const BookData& book, const QString& path);

// Excel's rules for sheet names: no []:*?/\, at most 31 characters, unique ignoring case.
QStringList excelSheetNames(const BookData& book);

} // namespace platform
