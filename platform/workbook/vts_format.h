#pragma once
// The ".vts" workbook file: UTF-8 JSON with a format name and version (docs/vts-format.md).
#include "platform/workbook/workbook_data.h"

namespace platform {

constexpr int kVtsVersion = 2; // version 1 files are read too

// Reads a whole book; raises 53 when the file is missing and 321 when it is damaged,
// of another version or not a workbook.
BookData readVts(const QString& path);
BookData parseVts(const QByteArray& bytes); // raises 321 with the reason

// Writes all or nothing (raises 75 when the file cannot be written).
void writeVts(const BookData& book, const QString& path);
QByteArray serialiseVts(const BookData& book);

} // namespace platform
