#pragma once
// The designer's five cell-format dialogs (font and colour, fill, alignment, number format,
// borders): each starts from the active cell's format and gives a format that holds only the
// members its page edits, for the selection; nullopt when cancelled.
#include "platform/workbook/workbook.h"

#include <optional>

class QWidget;

namespace station {

enum class FormatDialogKind { Font = 0, Fill, Alignment, NumberFormat, Border };

std::optional<platform::CellFormat> editCellFormat(FormatDialogKind kind, const platform::CellFormat& current,
                                                   QWidget* parent);

} // namespace station
