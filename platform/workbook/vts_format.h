#pragma once
// The ".vts" workbook file: UTF-8 JSON with a format name and version (docs/vts-format.md).
#include "platform/workbook/workbook_data.h"

namespace platform {

constexpr int kVtsVersion = 2; // version 1 files are read too

// The largest book file read: a template or record of any real use is far smaller, and a
// larger file is refused before it is read into memory.
inline constexpr qint64 kMaxVtsBytes = 64 * 1024 * 1024;

// Reads a whole book; raises 53 when the file is missing, 75 when it is no regular file, is
// larger than kMaxVtsBytes or cannot be read, and 321 when it is damaged, of another version
// or not a workbook.
BookData readVts(const QString& path);
BookData parseVts(const QByteArray& bytes); // raises 321 with the reason

// Writes all or nothing (raises 75 when the file cannot be written, and before writing a
// byte when it would be larger than kMaxVtsBytes: a book is never written that cannot be
// read back).
void writeVts(const BookData& book, const QString& path);
QByteArray serialiseVts(const BookData& book);

} // namespace platform
