/*
 * Writes a BookData to an .xlsx file with libxlsxwriter. The book is first built in a temporary
 * folder: one worksheet per sheet under the names from excelSheetNames, then column widths, row
 * heights, cells and pictures. Each cell becomes a blank, a number or a string, and its format is
 * made on first use and cached per style index, or per style and decimal count for General
 * numbers. Pictures are rendered to PNG at their size on Excel's pixel grid. The closed book's
 * bytes are copied to the destination through writeWholeFile, so the destination is written only
 * once the whole book has succeeded.
 */
#include "platform/workbook/xlsx_module.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"
#include "platform/workbook/picture_render.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>
#include <type_traits>

namespace platform {

namespace {

// QColor::rgb() packs alpha into the top byte; masking to the low 24 bits leaves the 0xRRGGBB
// value the writer takes, so any transparency is dropped.
lxw_color_t rgb(const QColor& c) {
    return lxw_color_t(c.rgb() & 0xffffff);
}

// A text written as a number: a plain decimal without leading zeros that a double holds exactly
// as shown (at most 15 significant digits).
bool plainNumber(const QString& text, double& value, int& decimals) {
    // Group 1 is the integer part and group 3 the fraction digits. "-12.50" matches, while "007",
    // "+3", ".5" and "1e5" do not, so those stay texts.
    static const QRegularExpression re(QStringLiteral(R"(^-?(0|[1-9][0-9]*)(\.([0-9]+))?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    // The count includes a lone leading "0": "0.25" counts three digits, and "-12.50" counts four.
    const qsizetype digits = m.capturedLength(1) + m.capturedLength(3);
    if (digits > 15) return false;
    bool ok = false;
    value = text.toDouble(&ok); // QString::toDouble reads "." whatever the locale
    // The fraction length is kept so that numberFormatOf can show trailing zeros: "12.50" gives
    // decimals 2, although the value is 12.5.
    decimals = int(m.capturedLength(3));
    return ok;
}

// Column width in Excel's pixels, as Excel shows a width in characters.
double excelColumnPixels(int width) {
    // The width is in 1/256 of a character. For example, 2560 is 10 characters and gives
    // floor(70.5) + 5 = 75 pixels, and 128 is half a character and gives floor(6.5) = 6 pixels.
    const double chars = width / 256.0;
    return chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 0.5) + 5;
}
double excelRowPixels(int height) {
    // For example, a height of 300 gives 20 pixels.
    return height / 15.0;
}

// The deleter closes the workbook when writeBook leaves by an exception while it still owns the
// book. After a successful build, release() at the close hands ownership away, so the book is not
// closed twice.
struct XlsxDeleter {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

} // namespace

// Each name has the forbidden characters and a leading or trailing apostrophe turned into '_', and
// is cut to 31 characters. A blank result becomes "SheetN", where N is its position. A clash,
// ignoring case, gets "(2)", "(3)" and so on, so sheets "Data" and "data" come out as "Data" and
// "data(2)". The list keeps the order of book.sheets.
QStringList excelSheetNames(const BookData& book) {
    static const QRegularExpression bad(QStringLiteral(R"([\[\]:*?/\\])"));
    QStringList names;
    QSet<QString> seen;
    for (const Sheet& s : book.sheets) {
        QString name = s.name;
        name.replace(bad, QStringLiteral("_"));
        if (name.startsWith(QLatin1Char('\''))) name[0] = QLatin1Char('_');
        if (name.endsWith(QLatin1Char('\''))) name[name.size() - 1] = QLatin1Char('_');
        name = name.left(31);
        if (name.trimmed().isEmpty()) name = QStringLiteral("Sheet%1").arg(names.size() + 1);
        QString unique = name;
        // Seen names are compared in lower case, so names that differ only in case still count as
        // duplicates.
        for (int n = 2; seen.contains(unique.toLower()); ++n) {
            const QString suffix = QStringLiteral("(%1)").arg(n);
            // The base is shortened so the name with its suffix stays within 31 characters: a
            // 31-character name gets its first 28 characters plus "(2)".
            unique = name.left(31 - suffix.size()) + suffix;
        }
        seen.insert(unique.toLower());
        names << unique;
    }
    return names;
}

namespace {

// The writer's own scratch files go into the same temporary folder, which is removed with
// QTemporaryDir when this returns.
void writeBook(const BookData& book, const QString& path) {
    QTemporaryDir dir;
    if (!dir.isValid()) raiseCannotWrite(path, QStringLiteral("no temporary folder"));
    // These byte arrays must outlive the workbook, because the options structure points into
    // tmpDir's data.
    const QByteArray tmpPath = dir.filePath(QStringLiteral("export.xlsx")).toLocal8Bit();
    const QByteArray tmpDir = dir.path().toLocal8Bit();
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    std::unique_ptr<lxw_workbook, XlsxDeleter> wb(workbook_new_opt(tmpPath.constData(), &options));
    if (!wb) raiseCannotWrite(path);

    // Every format spells out the full font, colour, alignment and four borders of its style.
    auto makeFormat = [&](const CellStyle& s, const QString& numberFormat) {
        lxw_format* f = workbook_add_format(wb.get());
        const QByteArray font = s.fontName.toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        format_set_font_color(f, rgb(s.fontColour));
        if (s.pattern == LXW_PATTERN_SOLID) {
            // The writer takes a solid fill's colour as the background and swaps
            // the two colours when both are given.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(s.patternForeground));
        } else if (s.pattern > 0) {
            format_set_pattern(f, uint8_t(s.pattern));
            format_set_fg_color(f, rgb(s.patternForeground));
            format_set_bg_color(f, rgb(s.patternBackground));
        }
        // Index 0 is skipped by the check below, and the & 3 keeps any value within the four
        // entries.
        static const uint8_t horizontal[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                             LXW_ALIGN_RIGHT};
        static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                           LXW_ALIGN_VERTICAL_BOTTOM};
        if (s.horizontalAlignment > 0) format_set_align(f, horizontal[s.horizontalAlignment & 3]);
        // Vertical alignment is always set; out-of-range values are clamped to top or bottom.
        format_set_align(f, vertical[std::clamp(s.verticalAlignment, 0, 2)]);
        if (s.wrapText) format_set_text_wrap(f);
        // General is the writer's default, so no number format is set for it.
        if (numberFormat != QLatin1String("General")) {
            const QByteArray nf = numberFormat.toUtf8();
            format_set_num_format(f, nf.constData());
        }
        format_set_left(f, uint8_t(s.left.style));
        format_set_left_color(f, rgb(s.left.colour));
        format_set_right(f, uint8_t(s.right.style));
        format_set_right_color(f, rgb(s.right.colour));
        format_set_top(f, uint8_t(s.top.style));
        format_set_top_color(f, rgb(s.top.colour));
        format_set_bottom(f, uint8_t(s.bottom.style));
        format_set_bottom_color(f, rgb(s.bottom.colour));
        return f;
    };
    // One format per distinct style; numbers in General cells keep the decimals they show
    // ("12.50" stays 12.50), which takes one more format per count of decimals.
    std::vector<lxw_format*> formats(book.styles.size(), nullptr);
    // Style 0 maps to nullptr, which is the writer's default format. Other styles get their format
    // built on the first cell that uses them, and it is reused after that.
    auto formatOf = [&](quint32 index) -> lxw_format* {
        if (index == 0) return nullptr;
        if (!formats[index]) formats[index] = makeFormat(book.styles[index], book.styles[index].numberFormat);
        return formats[index];
    };
    QHash<QPair<quint32, int>, lxw_format*> numberFormats;
    // Only a General style with decimals makes an extra format. For example, style 3 with "12.50"
    // gets format "0.00", cached under (3, 2). Integers and non-General styles use the style's own
    // format.
    auto numberFormatOf = [&](quint32 index, int decimals) -> lxw_format* {
        if (book.styles[index].numberFormat != QLatin1String("General") || decimals == 0)
            return formatOf(index);
        const auto key = qMakePair(index, decimals);
        auto it = numberFormats.constFind(key);
        if (it == numberFormats.constEnd())
            it = numberFormats.insert(
                key,
                makeFormat(book.styles[index], QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))));
        return it.value();
    };

    // Computed once, with names[si] belonging to book.sheets[si].
    const QStringList names = excelSheetNames(book);
    std::vector<QByteArray> keep; // picture buffers must live until the book is closed
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        const Sheet& s = book.sheets[si];
        const QByteArray name = names[qsizetype(si)].toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
        // A null worksheet aborts the export, naming the sheet as the description gave it.
        if (!ws) raiseCannotWrite(path, QStringLiteral("sheet name %1").arg(s.name));
        // Column and row keys are 1-based, while the writer counts from 0. Widths are given to it
        // in characters: 2560 becomes 10.
        for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
            worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value() / 256.0,
                                 nullptr);
        // The height is divided by 20 for the writer's row height in points: 300 becomes 15.
        for (auto it = s.rowHeights.cbegin(); it != s.rowHeights.cend(); ++it)
            worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value() / 20.0, nullptr);
        // A styled cell with empty text is still written as a blank, so its format shows. A text
        // such as "007" fails plainNumber and stays a string, keeping its zeros.
        for (const auto& [key, cell] : s.cells) {
            const auto row = lxw_row_t(keyRow(key) - 1);
            const auto col = lxw_col_t(keyColumn(key) - 1);
            double value = 0;
            int decimals = 0;
            if (cell.text.isEmpty()) {
                worksheet_write_blank(ws, row, col, formatOf(cell.style));
            } else if (plainNumber(cell.text, value, decimals)) {
                worksheet_write_number(ws, row, col, value, numberFormatOf(cell.style, decimals));
            } else {
                const QByteArray text = cell.text.toUtf8();
                worksheet_write_string(ws, row, col, text.constData(), formatOf(cell.style));
            }
        }
        // A picture's x and y are cell positions with fractions. The picture is anchored at the
        // cell holding its top-left corner, offset by the pixels between that cell's corner and
        // the exact position, and sized from corner to corner.
        for (const Picture& pic : s.pictures) {
            // Placed on Excel's own pixel grid so the picture covers the same cells there.
            auto colPos = [&s](double x) { return columnPosition(s, x, excelColumnPixels); };
            auto rowPos = [&s](double y) { return rowPosition(s, y, excelRowPixels); };
            const int col1 = int(std::floor(pic.x1));
            const int row1 = int(std::floor(pic.y1));
            const double left = colPos(pic.x1), top = rowPos(pic.y1);
            // Each side is at least one pixel, so a picture narrower than a pixel still gets a
            // valid image.
            const QSize size(std::max(1, int(std::lround(colPos(pic.x2) - left))),
                             std::max(1, int(std::lround(rowPos(pic.y2) - top))));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The picture is rendered at its exact pixel size, which is why it is inserted at
            // scale 1.
            pictureImage(pic, size).save(&buffer, "PNG");
            keep.push_back(png);
            lxw_image_options io{};
            // For example, x1 = 2.5 anchors at column 2; if that column starts at pixel 75 and x1
            // lies at 110, the offset is 35.
            io.x_offset = int32_t(std::lround(left - colPos(col1)));
            io.y_offset = int32_t(std::lround(top - rowPos(row1)));
            io.x_scale = 1;
            io.y_scale = 1;
            io.description = const_cast<char*>("");
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(row1), lxw_col_t(col1),
                                              reinterpret_cast<const unsigned char*>(keep.back().constData()),
                                              size_t(keep.back().size()), &io);
        }
    }
    // The close is where the file is actually written; its error code is turned into the library's
    // message for the raised error.
    const lxw_error err = workbook_close(wb.release());
    if (err != LXW_NO_ERROR) raiseCannotWrite(path, QString::fromUtf8(lxw_strerror(err)));

    // The finished temporary file is read back whole and written to the destination in a single
    // writeWholeFile call.
    QFile tmp(QString::fromLocal8Bit(tmpPath));
    if (!tmp.open(QIODevice::ReadOnly)) raiseCannotWrite(path);
    const QByteArray bytes = tmp.readAll();
    writeWholeFile(path, bytes);
}

} // namespace

} // namespace platform

// The module's one exported symbol; errors leave it as platform::RuntimeError for the caller.
extern "C" __attribute__((visibility("default"))) void platformWriteXlsx(const platform::BookData& book,
                                                                         const QString& path) {
    // Anything writeBook raises propagates unchanged to the caller that loaded this module.
    platform::writeBook(book, path);
}
// This checks that the exported function has exactly the type that the loader casts the looked-up
// symbol to.
static_assert(std::is_same_v<decltype(&platformWriteXlsx), platform::XlsxWriteEntry>);
