#pragma once
// Import of the values of an old binary Excel workbook (.xls, through freexl) into a new book.
#include "platform/workbook/workbook_data.h"

namespace platform {

// True when the file starts with the signature of a compound document (an .xls workbook).
bool looksLikeXls(const QString& path);

// The program that reads .xls files for the station, beside the station's program.
inline constexpr const char* kXlsImportProgram = "5172f1-xls";
// Its exit code when it refuses a file; the first line of its error output says why.
inline constexpr int kXlsImportRefused = 2;

// Reads the file in that program, under memory and time limits. Raises 53 when the file
// is missing and 321, saying why, when it cannot be read.
BookData readXls(const QString& path);

} // namespace platform
