#pragma once
// The reading program's side of the .xls import: freexl is linked into that program only.
#include "platform/workbook/xls_reader.h"

namespace platform {

// The reading itself, in the calling process; only the reading program calls it.
BookData readXlsInProcess(const QString& path);

// The reading program's work: the book as .vts on stdout and 0, or the reason on
// stderr and 2.
int runXlsImport(const QString& path);

} // namespace platform
