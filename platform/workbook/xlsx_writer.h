#pragma once
// Excel export (.xlsx through libxlsxwriter): sheet names, texts, numbers, widths, heights,
// formats and pictures (vector pictures rendered to PNG). The writer lives in a module of its
// own, with its zip and crypto libraries, loaded on the first export: the program does not
// load them at start-up.
#include "platform/workbook/workbook_data.h"

namespace platform {

// The module's file, staged beside the station's program.
inline constexpr const char* kXlsxModule = "libplatform_xlsx.so";
// Its one entry point, which writes as writeXlsx does.
inline constexpr const char* kXlsxModuleEntry = "platformWriteXlsx";
using XlsxWriteEntry = void (*)(const BookData& book, const QString& path);

// Writes all or nothing; raises 75 when the file cannot be written or the writer's module
// cannot be loaded.
void writeXlsx(const BookData& book, const QString& path);

// Loads the writer's module at `modulePath` and returns its entry point; raises 75 for
// `path`, naming the module and the loader's reason, when that fails.
XlsxWriteEntry loadXlsxModule(const QString& modulePath, const QString& path);

} // namespace platform
