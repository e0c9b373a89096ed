#pragma once
// Import of the values of an old binary Excel workbook (.xls, through freexl) into a new book.
#include "platform/workbook/workbook_data.h"

namespace platform {

// True when the file starts with the signature of a compound document (an .xls workbook).
bool looksLikeXls(const QString& path);

// Raises 53 when missing and 321 when freexl cannot read it.
BookData readXls(const QString& path);

} // namespace platform
