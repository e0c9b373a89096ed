/*
 * Reads an .xls workbook into BookData through freexl, each cell's value as text and style 0, and
 * runXlsImport writes the result as .vts to stdout. Any failure raises a RuntimeError, which
 * runXlsImport reports on stderr with kXlsImportRefused.
 */
#include "platform/workbook/xls_import.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"

#include <QFile>

#include <freexl.h>

#include <new>

namespace platform {

BookData readXlsInProcess(const QString& path) {
    if (!QFile::exists(path)) raise(53, QStringLiteral("File not found: %1").arg(path));
    const QByteArray native = QFile::encodeName(path);
    const void* handle = nullptr;
    const int rc = freexl_open(native.constData(), &handle);
    // Closes the handle on every exit after the open, including the raises from fail; a null
    // handle is not closed.
    struct Closer {
        const void* h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    // raise does not return, so each check that calls fail ends the reading.
    auto fail = [&path](const char* what) {
        raise(321, QStringLiteral("Invalid file format: %1: not a readable Excel workbook (%2)")
                       .arg(path, QLatin1String(what)));
    };
    if (rc == FREEXL_INSUFFICIENT_MEMORY) fail("more memory than allowed");
    if (rc != FREEXL_OK || !handle) fail("open");

    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) fail("sheet count");
    // Zero sheets or more than 256 are refused.
    if (sheetCount == 0 || sheetCount > 256) fail("no sheets");

    BookData book;
    for (unsigned short i = 0; i < sheetCount; ++i) {
        Sheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK) fail("sheet name");
        // An empty name becomes Sheet with the 1-based number: the third sheet is Sheet3.
        sheet.name = name && *name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1);
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK) fail("sheet");
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) fail("dimensions");
        // Rows and columns past kMaxRows and kMaxColumns are not read.
        rows = std::min<unsigned int>(rows, kMaxRows);
        columns = std::min<unsigned short>(columns, kMaxColumns);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) fail("cell");
                QString text;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // Fifteen significant digits, so 0.1 is written as 0.1.
                    text = QString::number(value.value.double_value, 'g', 15);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    break;
                }
                // Empty texts and other value types store nothing; cells come row by row in column
                // order, so the map's end is the hint.
                if (!text.isEmpty())
                    sheet.cells.emplace_hint(sheet.cells.end(), cellKey(int(r) + 1, c + 1), Cell{text, 0});
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

int runXlsImport(const QString& path) {
    try {
        const QByteArray bytes = serialiseVts(readXlsInProcess(path));
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
        // 0 only when every byte is written and flushed; otherwise 1.
        return out.write(bytes) == bytes.size() && out.flush() ? 0 : 1;
    } catch (const RuntimeError& e) {
        QFile err;
        if (err.open(stderr, QIODevice::WriteOnly)) err.write(e.description().toUtf8() + '\n');
        return kXlsImportRefused;
    } catch (const std::bad_alloc&) {
        QFile err;
        if (err.open(stderr, QIODevice::WriteOnly))
            err.write(
                QStringLiteral("Invalid file format: %1: not a readable Excel workbook (more memory than "
                               "allowed)\n")
                    .arg(path)
                    .toUtf8());
        return kXlsImportRefused;
    }
}

} // namespace platform
