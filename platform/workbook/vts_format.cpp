/*
 * Reads and writes a workbook's data as a compact JSON text whose root names the format "vts" and
 * a version. Writing builds the bytes by hand with the Out appender, keeping only the styles that
 * cells use and numbering them afresh. Reading first runs CellScanner over the raw bytes to pull
 * out each sheet's cells list, the bulk of a file, and splices "[]" in its place so Qt's JSON
 * reader parses only the rest. If the scanner meets anything it does not read exactly as the JSON
 * reader would, the whole file goes to the JSON reader instead. Every value is then checked for
 * type and range, and any failure raises error 321 with a reason; readVts and writeVts wrap this
 * with the path and a size limit.
 */
#include "platform/workbook/vts_format.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace platform {

namespace {

// ---- writing: a hand-made compact JSON stream (several times faster than building a QJsonDocument)

class Out {
  public:
    // The text built so far; no writer adds separators, so callers place every comma, colon and
    // bracket themselves.
    QByteArray bytes;
    void raw(const char* s) { bytes.append(s); }
    void ch(char c) { bytes.append(c); }
    void num(qint64 v) { bytes.append(QByteArray::number(v)); }
    // Seventeen significant digits, so any double reads back as the same value.
    void real(double v) { bytes.append(QByteArray::number(v, 'g', 17)); }
    void boolean(bool v) { raw(v ? "true" : "false"); }
    void str(const QString& s) {
        const QByteArray u = s.toUtf8();
        ch('"');
        for (char c : u) {
            const auto b = static_cast<unsigned char>(c);
            if (b == '"' || b == '\\') {
                ch('\\');
                ch(c);
            } else if (b < 0x20) {
                static const char hex[] = "0123456789abcdef";
                raw("\\u00");
                ch(hex[b >> 4]);
                ch(hex[b & 15]);
            } else {
                ch(c);
            }
        }
        ch('"');
    }
    // HexRgb gives "#rrggbb", the '#' form colourOf insists on when reading back.
    void colour(const QColor& c) { str(c.name(QColor::HexRgb)); }
    void key(const char* k) {
        ch('"');
        raw(k);
        raw("\":");
    }
};

void writeStyle(Out& o, const CellStyle& s) {
    o.raw("{\"font\":");
    o.str(s.fontName);
    o.raw(",\"size\":");
    o.real(s.fontSize);
    o.raw(",\"bold\":");
    o.boolean(s.bold);
    o.raw(",\"italic\":");
    o.boolean(s.italic);
    o.raw(",\"underline\":");
    o.boolean(s.underline);
    o.raw(",\"colour\":");
    o.colour(s.fontColour);
    o.raw(",\"pattern\":");
    o.num(s.pattern);
    o.raw(",\"patternFg\":");
    o.colour(s.patternForeground);
    o.raw(",\"patternBg\":");
    o.colour(s.patternBackground);
    o.raw(",\"hAlign\":");
    o.num(s.horizontalAlignment);
    o.raw(",\"vAlign\":");
    o.num(s.verticalAlignment);
    o.raw(",\"wrap\":");
    o.boolean(s.wrapText);
    o.raw(",\"numberFormat\":");
    o.str(s.numberFormat);
    o.raw(",\"borders\":[");
    // Borders go left, right, top, bottom; readStyle reads them in the same order, so the two
    // lists must change together.
    const BorderLine* lines[] = {&s.left, &s.right, &s.top, &s.bottom};
    for (int i = 0; i < 4; ++i) {
        if (i) o.ch(',');
        o.ch('[');
        o.num(lines[i]->style);
        o.ch(',');
        o.colour(lines[i]->colour);
        o.ch(']');
    }
    o.raw("]}");
}

template <typename Map, typename F> void writePairs(Out& o, const Map& map, F value) {
    // Keys are sorted so the output does not depend on the map's own order; each entry is written
    // as [key, value], with value writing map.value(k).
    std::vector<int> keys(map.keyBegin(), map.keyEnd());
    std::sort(keys.begin(), keys.end());
    o.ch('[');
    bool first = true;
    for (int k : keys) {
        if (!first) o.ch(',');
        first = false;
        o.ch('[');
        o.num(k);
        o.ch(',');
        value(map.value(k));
        o.ch(']');
    }
    o.ch(']');
}

// ---- reading

[[noreturn]] void damaged(const QString& reason) {
    // Every reading failure in this file ends here: error 321, the reason after a fixed prefix.
    raise(321, QStringLiteral("Invalid file format: %1").arg(reason));
}

// Takes a JSON number that is whole and within lo..hi inclusive; 3.5, the text "3" and 1e300 all
// raise error 321 naming what.
int intIn(const QJsonValue& v, int lo, int hi, const char* what) {
    const double d = v.toDouble();
    // The range comes first: a number beyond every integer must not be converted.
    if (!v.isDouble() || !(d >= lo && d <= hi) || d != std::trunc(d))
        damaged(QStringLiteral("%1 out of range").arg(QLatin1String(what)));
    return int(d);
}

// Bounds are inclusive, and a text that looks like a number is refused.
double realIn(const QJsonValue& v, double lo, double hi, const char* what) {
    if (!v.isDouble() || !(v.toDouble() >= lo && v.toDouble() <= hi))
        damaged(QStringLiteral("%1 out of range").arg(QLatin1String(what)));
    return v.toDouble();
}

QString textOf(const QJsonValue& v, const char* what) {
    if (!v.isString()) damaged(QStringLiteral("%1 is not a text").arg(QLatin1String(what)));
    return v.toString();
}

bool boolOf(const QJsonValue& v, const char* what) {
    if (!v.isBool()) damaged(QStringLiteral("%1 is not true or false").arg(QLatin1String(what)));
    return v.toBool();
}

QColor colourOf(const QJsonValue& v, const char* what) {
    // QColor::fromString also takes colour names; the '#' check refuses a name such as "red" and
    // keeps only hex forms.
    const QColor c = QColor::fromString(textOf(v, what));
    if (!c.isValid() || !v.toString().startsWith(QLatin1Char('#')))
        damaged(QStringLiteral("%1 is not a colour").arg(QLatin1String(what)));
    return c;
}

// A size of -1 takes a list of any length; otherwise it must have exactly that many entries.
QJsonArray arrayOf(const QJsonValue& v, const char* what, qsizetype size = -1) {
    if (!v.isArray() || (size >= 0 && v.toArray().size() != size))
        damaged(QStringLiteral("%1 is not a list of the right length").arg(QLatin1String(what)));
    return v.toArray();
}

QJsonObject objectOf(const QJsonValue& v, const char* what) {
    // Any value that is not an object, an absent key included, is reported as missing.
    if (!v.isObject()) damaged(QStringLiteral("%1 is missing").arg(QLatin1String(what)));
    return v.toObject();
}

// Every key is required: an absent one reaches its checker as an undefined value and raises. Font
// size must lie in 1..409, pattern in 0..18, horizontal alignment 0..3, vertical 0..2.
CellStyle readStyle(const QJsonObject& o) {
    CellStyle s;
    s.fontName = textOf(o.value("font"), "font");
    s.fontSize = realIn(o.value("size"), 1, 409, "font size");
    s.bold = boolOf(o.value("bold"), "bold");
    s.italic = boolOf(o.value("italic"), "italic");
    s.underline = boolOf(o.value("underline"), "underline");
    s.fontColour = colourOf(o.value("colour"), "font colour");
    s.pattern = intIn(o.value("pattern"), 0, 18, "pattern");
    s.patternForeground = colourOf(o.value("patternFg"), "pattern colour");
    s.patternBackground = colourOf(o.value("patternBg"), "pattern colour");
    s.horizontalAlignment = intIn(o.value("hAlign"), 0, 3, "alignment");
    s.verticalAlignment = intIn(o.value("vAlign"), 0, 2, "alignment");
    s.wrapText = boolOf(o.value("wrap"), "wrap");
    s.numberFormat = textOf(o.value("numberFormat"), "number format");
    // Exactly four entries, each a [style, colour] pair, in writeStyle's order.
    const QJsonArray borders = arrayOf(o.value("borders"), "borders", 4);
    BorderLine* lines[] = {&s.left, &s.right, &s.top, &s.bottom};
    for (int i = 0; i < 4; ++i) {
        const QJsonArray b = arrayOf(borders[i], "border", 2);
        lines[i]->style = intIn(b[0], 0, kMaxBorderStyle, "border style");
        lines[i]->colour = colourOf(b[1], "border colour");
    }
    return s;
}

// The keys written here are the ones readPageSetup requires, all of them.
void writePageSetup(Out& o, const PageSetup& p) {
    o.raw("{\"pageFlag\":");
    o.boolean(p.page_flag);
    o.raw(",\"pageSwitchA\":");
    o.boolean(p.page_switch_a);
    o.raw(",\"paper\":");
    o.num(p.paper);
    o.raw(",\"pageMeasure\":");
    o.real(p.page_measure);
    o.raw(",\"header\":");
    o.str(p.header);
    o.raw(",\"footer\":");
    o.str(p.footer);
    o.raw(",\"pageSwitchB\":");
    o.boolean(p.page_switch_b);
    o.raw(",\"pageSwitchC\":");
    o.boolean(p.page_switch_c);
    o.raw(",\"printArea\":");
    o.str(p.print_area);
    o.ch('}');
}

PageSetup readPageSetup(const QJsonObject& p) {
    PageSetup ps;
    ps.page_flag = boolOf(p.value("pageFlag"), "page flag");
    ps.page_switch_a = boolOf(p.value("pageSwitchA"), "page switch");
    // Paper must lie between kPaperA3 and kPaperA4, both included.
    ps.paper = intIn(p.value("paper"), kPaperA3, kPaperA4, "paper");
    ps.page_measure = realIn(p.value("pageMeasure"), 1e-3, 10, "page measure");
    ps.header = textOf(p.value("header"), "header");
    ps.footer = textOf(p.value("footer"), "footer");
    ps.page_switch_b = boolOf(p.value("pageSwitchB"), "page switch");
    ps.page_switch_c = boolOf(p.value("pageSwitchC"), "page switch");
    ps.print_area = textOf(p.value("printArea"), "print area");
    // An empty print area means none; any other text must parse as a range or the file is refused.
    if (!ps.print_area.isEmpty() && !parseRangeText(ps.print_area)) damaged(QStringLiteral("print area"));
    return ps;
}

// ---- the cells lists: most of a record's file. A scanner of their own reads them and
// they are cut out of the text the JSON reader parses. Anything the scanner does not
// read exactly as the JSON reader would (another number form, a bad escape, a value
// out of range, a repeated key) leaves the whole file to the JSON reader, so a damaged
// file gets the same message either way.

struct ScannedCell {
    // Row and column are 1-based, checked against kMaxRows and kMaxColumns while scanning.
    int row = 0;
    int column = 0;
    int style = 0; // 0 when the cell names none
    // Already decoded from JSON escapes and UTF-8.
    QString text;
};

class CellScanner {
  public:
    // p_ only moves forward; begin_ lets scan report offsets, and end_ bounds every read.
    explicit CellScanner(const QByteArray& bytes)
        : p_(bytes.constData()), begin_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}

    // The cells of each sheet in order and where their lists stand in the text; false
    // when the JSON reader must read the file.
    bool scan(std::vector<std::vector<ScannedCell>>& sheets,
              std::vector<std::pair<qsizetype, qsizetype>>& spans) {
        // Accepts only a top-level object; members other than "sheets" are skipped unchecked, to
        // be checked by the JSON reader later.
        ws();
        if (!take('{')) return false;
        bool sawSheets = false;
        // Keys are compared as raw bytes, so a "sheets" key written with an escape is not
        // recognised, sawSheets stays false and the file falls back; a second "sheets" key falls
        // back too.
        if (!members([&](QByteArrayView key) {
                if (key != "sheets") return skipValue();
                if (sawSheets) return false;
                sawSheets = true;
                ws();
                if (!take('[')) return false;
                ws();
                if (take(']')) return true;
                for (;;) {
                    ws();
                    if (!take('{')) return false;
                    std::vector<ScannedCell> cells;
                    bool sawCells = false;
                    if (!members([&](QByteArrayView k) {
                            if (k != "cells") return skipValue();
                            if (sawCells) return false;
                            sawCells = true;
                            ws();
                            // The span runs from the list's '[' to just past its ']' as offsets
                            // into the bytes; parseVts replaces exactly that stretch with "[]".
                            const qsizetype from = p_ - begin_;
                            if (!cellList(cells)) return false;
                            spans.emplace_back(from, p_ - begin_);
                            return true;
                        }))
                        return false;
                    // A sheet object with no cells list, or with two, leaves the file to the JSON
                    // reader, which reports it.
                    if (!sawCells) return false;
                    sheets.push_back(std::move(cells));
                    ws();
                    if (take(']')) return true;
                    if (!take(',')) return false;
                }
            }))
            return false;
        // Also false when the root has no "sheets" member at all.
        return sawSheets;
    }

  private:
    // Only JSON's four whitespace bytes.
    void ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool take(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // The members of an object whose '{' was taken, each value handed to one.
    template <typename F> bool members(F each) {
        ws();
        if (take('}')) return true;
        for (;;) {
            ws();
            // skipString takes the opening quote, so the key starts one byte on; when it fails,
            // keyStart is never used.
            const char* keyStart = p_ + 1;
            if (!skipString()) return false;
            // The view excludes both quotes and leaves any escapes undecoded.
            const QByteArrayView key(keyStart, p_ - 1 - keyStart);
            ws();
            if (!take(':')) return false;
            // each must consume the whole value, leaving p_ before the ',' or '}' that follows.
            if (!each(key)) return false;
            ws();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }
    // Checks no escape: a backslash only hides the next byte, so \" does not end the string.
    // Validity is left to text() or the JSON reader.
    bool skipString() {
        if (!take('"')) return false;
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '"') return true;
            if (c == '\\') {
                if (p_ >= end_) return false;
                ++p_;
            }
        }
        return false;
    }
    // Any value; the JSON reader checks it later.
    bool skipValue() {
        // Tracks bracket depth. For [1,2] the closing ']' brings depth to 0 and the value ends
        // just past it; a string ends past its closing quote; a bare number or word ends before
        // the ',' or closing bracket of the enclosing object, which is left unconsumed.
        ws();
        int depth = 0;
        while (p_ < end_) {
            const char c = *p_;
            if (c == '"') {
                if (!skipString()) return false;
            } else if (c == '[' || c == '{') {
                ++depth;
                ++p_;
            } else if (c == ']' || c == '}') {
                if (depth == 0) return true;
                --depth;
                ++p_;
            } else if (c == ',' && depth == 0) {
                return true;
            } else {
                ++p_;
            }
            if (depth == 0 && (c == '"' || c == ']' || c == '}')) return true;
        }
        return false;
    }
    // A whole number as plain digits, in range.
    bool integer(int lo, int hi, int& out) {
        // Reading stops at ten digits and more than nine are refused, so v never overflows. A
        // leading zero is refused as JSON does; a sign, fraction or exponent also refuses, leaving
        // such numbers to the JSON reader.
        const char* start = p_;
        qint64 v = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9' && p_ - start < 10)
            v = v * 10 + (*p_++ - '0');
        const qsizetype n = p_ - start;
        if (n == 0 || n > 9 || (n > 1 && *start == '0')) return false;
        if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E' || (*p_ >= '0' && *p_ <= '9'))) return false;
        if (v < lo || v > hi) return false;
        out = int(v);
        return true;
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Four hex digits in either case; false when fewer than four bytes remain or one is not a
    // digit.
    bool hex4(char16_t& out) {
        if (end_ - p_ < 4) return false;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(*p_++);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out = char16_t(v);
        return true;
    }
    // Fast path first: a string of printable ASCII with no escape is taken as it stands.
    bool text(QString& out) {
        if (!take('"')) return false;
        const char* start = p_;
        bool plain = true; // printable ASCII without escapes
        while (p_ < end_ && *p_ != '"') {
            const auto b = static_cast<unsigned char>(*p_);
            if (b < 0x20) return false;
            if (b == '\\' || b >= 0x80) {
                plain = false;
                break;
            }
            ++p_;
        }
        if (plain) {
            if (p_ >= end_) return false;
            // Printable ASCII bytes equal their Latin-1 code points, so no decoding is needed.
            out = QString::fromLatin1(start, p_ - start);
            ++p_;
            return true;
        }
        // Escapes or other characters: the bytes between the escapes must be valid UTF-8.
        p_ = start;
        QString result;
        const char* run = p_;
        // Decodes the raw bytes since the last escape with a fresh stateless decoder, so a
        // sequence cut short at the run's end counts as an error. Runs end only at '\\' or '"',
        // both ASCII, which never fall inside a well-formed UTF-8 sequence.
        auto flush = [&]() {
            if (p_ == run) return true;
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            result += utf8(QByteArrayView(run, p_ - run));
            return !utf8.hasError();
        };
        while (p_ < end_) {
            const auto b = static_cast<unsigned char>(*p_);
            if (b == '"') {
                if (!flush()) return false;
                ++p_;
                out = std::move(result);
                return true;
            }
            // Raw control bytes are not allowed inside a JSON string.
            if (b < 0x20) return false;
            if (b != '\\') {
                ++p_;
                continue;
            }
            if (!flush()) return false;
            ++p_;
            if (p_ >= end_) return false;
            const char e = *p_++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                result += QLatin1Char(e);
                break;
            case 'b':
                result += QChar(u'\b');
                break;
            case 'f':
                result += QChar(u'\f');
                break;
            case 'n':
                result += QChar(u'\n');
                break;
            case 'r':
                result += QChar(u'\r');
                break;
            case 't':
                result += QChar(u'\t');
                break;
            case 'u': {
                char16_t unit = 0;
                if (!hex4(unit)) return false;
                // Surrogates only as a whole pair.
                if (QChar::isLowSurrogate(unit)) return false;
                if (QChar::isHighSurrogate(unit)) {
                    char16_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!hex4(low) || !QChar::isLowSurrogate(low)) return false;
                    result += QChar(unit);
                    result += QChar(low);
                } else {
                    result += QChar(unit);
                }
                break;
            }
            // Any other escape letter is not JSON; false hands the file to the JSON reader for its
            // message.
            default:
                return false;
            }
            run = p_;
        }
        return false;
    }
    // Each cell is [row, column, "text"] or [row, column, "text", style], with row in 1..kMaxRows
    // and column in 1..kMaxColumns.
    bool cellList(std::vector<ScannedCell>& cells) {
        if (!take('[')) return false;
        ws();
        if (take(']')) return true;
        for (;;) {
            ws();
            if (!take('[')) return false;
            ScannedCell cell;
            ws();
            if (!integer(1, kMaxRows, cell.row)) return false;
            ws();
            if (!take(',')) return false;
            ws();
            if (!integer(1, kMaxColumns, cell.column)) return false;
            ws();
            if (!take(',')) return false;
            ws();
            if (!text(cell.text)) return false;
            ws();
            if (take(',')) {
                ws();
                // The upper bound (the styles' count) is checked where the styles are known.
                if (!integer(0, INT_MAX, cell.style)) return false;
                ws();
            }
            if (!take(']')) return false;
            // Cells keep file order; a repeated row and column is settled later by
            // insert_or_assign.
            cells.push_back(std::move(cell));
            ws();
            if (take(']')) return true;
            if (!take(',')) return false;
        }
    }

    const char* p_;
    const char* begin_;
    const char* end_;
};

} // namespace

QByteArray serialiseVts(const BookData& book) {
    // Only the styles that cells use are written, numbered afresh; 0 stays the default.
    std::vector<quint32> remap(book.styles.size(), 0);
    // used maps each new number to the old one and remap the reverse. Cells using styles 5, 2 and
    // 5 in that order give used {0, 5, 2}, remap[5] = 1 and remap[2] = 2. Every cell.style must be
    // below styles.size(), as it indexes remap.
    std::vector<quint32> used{0};
    for (const Sheet& s : book.sheets)
        for (const auto& [key, cell] : s.cells)
            if (cell.style != 0 && remap[cell.style] == 0) {
                remap[cell.style] = quint32(used.size());
                used.push_back(cell.style);
            }

    Out o;
    o.bytes.reserve(64 * 1024);
    // The format and version keys are what parseVts checks before anything else.
    o.raw("{\"format\":\"vts\",\"version\":");
    o.num(kVtsVersion);
    o.raw(",\n\"selectedSheet\":");
    o.num(book.selectedSheet);
    o.raw(",\"nextPictureId\":");
    o.num(book.nextPictureId);
    o.raw(",\n\"settings\":{");
    bool first = true;
    for (auto it = book.settings.cbegin(); it != book.settings.cend(); ++it) {
        if (!first) o.ch(',');
        first = false;
        // JSON object keys must be texts, so the number is written as one; parseVts reads it back
        // with toInt.
        o.str(QString::number(it.key()));
        o.ch(':');
        o.num(it.value());
    }
    o.raw("},\n\"pageSetup\":");
    writePageSetup(o, book.pageSetup);
    o.raw(",\n\"styles\":[");
    // Style 0 always goes first, so a cell without a style index reads back as style 0 and the
    // list is never empty.
    for (size_t i = 0; i < used.size(); ++i) {
        if (i) o.raw(",\n");
        writeStyle(o, book.styles[used[i]]);
    }
    o.raw("],\n\"sheets\":[");
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        const Sheet& s = book.sheets[si];
        if (si) o.raw(",\n");
        o.raw("{\"name\":");
        o.str(s.name);
        o.raw(",\"lastRow\":");
        o.num(s.lastRow);
        o.raw(",\"lastColumn\":");
        o.num(s.lastColumn);
        // Selection as row1, column1, row2, column2, the order parseVts reads it in.
        o.raw(",\"selection\":[");
        o.num(s.selection.row1);
        o.ch(',');
        o.num(s.selection.column1);
        o.ch(',');
        o.num(s.selection.row2);
        o.ch(',');
        o.num(s.selection.column2);
        o.raw("],\"active\":[");
        o.num(s.activeRow);
        o.ch(',');
        o.num(s.activeColumn);
        o.raw("],\n\"columnWidths\":");
        writePairs(o, s.columnWidths, [&o](int v) { o.num(v); });
        o.raw(",\n\"rowHeights\":");
        writePairs(o, s.rowHeights, [&o](int v) { o.num(v); });
        o.raw(",\n\"rowHeadings\":");
        writePairs(o, s.rowHeadings, [&o](const QString& v) { o.str(v); });
        o.raw(",\n\"cells\":[");
        bool firstCell = true;
        for (const auto& [key, cell] : s.cells) {
            if (!firstCell) o.ch(',');
            firstCell = false;
            o.ch('[');
            o.num(keyRow(key));
            o.ch(',');
            o.num(keyColumn(key));
            o.ch(',');
            o.str(cell.text);
            // A cell of style 0 gets three entries; any other gets a fourth, its renumbered style.
            if (cell.style != 0) {
                o.ch(',');
                o.num(remap[cell.style]);
            }
            o.ch(']');
        }
        o.ch(']');
        // Written only when the sheet has its own page set-up; when absent it reads back unset.
        if (s.pageSetup) {
            o.raw(",\n\"pageSetup\":");
            writePageSetup(o, *s.pageSetup);
        }
        o.raw(",\n\"pictures\":[");
        for (size_t pi = 0; pi < s.pictures.size(); ++pi) {
            const Picture& pic = s.pictures[pi];
            if (pi) o.ch(',');
            o.raw("{\"id\":");
            o.num(pic.id);
            o.raw(",\"rect\":[");
            o.real(pic.x1);
            o.ch(',');
            o.real(pic.y1);
            o.ch(',');
            o.real(pic.x2);
            o.ch(',');
            o.real(pic.y2);
            o.raw("],\"type\":");
            // Any kind other than Svg is written as "png".
            o.raw(pic.kind == PictureKind::Svg ? "\"svg\"" : "\"png\"");
            o.raw(",\"data\":\"");
            // Base64 uses no character JSON needs escaped, so it is appended raw between the
            // quotes.
            o.bytes.append(pic.bytes().toBase64());
            o.raw("\"}");
        }
        o.raw("]}");
    }
    o.raw("]}\n");
    return o.bytes;
}

BookData parseVts(const QByteArray& bytes) {
    std::vector<std::vector<ScannedCell>> scanned;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    QByteArray rest;
    // Each scanned cells list is cut out and "[]" put in its place: "cells":[[1,1,"x"]] becomes
    // "cells":[]. Spans come in text order, so copying the bytes between them rebuilds everything
    // else.
    if (CellScanner(bytes).scan(scanned, spans)) {
        rest.reserve(bytes.size());
        qsizetype at = 0;
        for (const auto& [from, to] : spans) {
            rest.append(bytes.constData() + at, from - at);
            rest.append("[]");
            at = to;
        }
        rest.append(bytes.constData() + at, bytes.size() - at);
    } else {
        // Cells from a scan that gave up partway are dropped; the JSON reader reads them all.
        scanned.clear();
    }
    // After a successful scan rest holds at least the root's braces, so being non-empty marks that
    // path.
    const bool cellsScanned = !rest.isEmpty();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(cellsScanned ? rest : bytes, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(QStringLiteral("not a workbook or damaged (%1 at byte %2)")
                    .arg(error.errorString())
                    .arg(error.offset));
    if (!doc.isObject() || doc.object().value("format").toString() != QLatin1String("vts"))
        damaged(QStringLiteral("not a workbook"));
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value("version");
    // Version 1 kept one page set-up for the whole book; its sheets keep using it.
    if (!version.isDouble() || (version.toDouble() != kVtsVersion && version.toDouble() != 1))
        damaged(QStringLiteral("workbook version %1 is not supported (this program reads version %2)")
                    .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("?"))
                    .arg(kVtsVersion));

    BookData book;
    const QJsonObject settings = objectOf(root.value("settings"), "settings");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        bool ok = false;
        // Setting keys must be whole numbers in text, such as "12"; any other key is refused.
        const int id = it.key().toInt(&ok);
        if (!ok) damaged(QStringLiteral("setting number"));
        book.settings.insert(id, intIn(it.value(), INT_MIN, INT_MAX, "setting"));
    }
    book.pageSetup = readPageSetup(objectOf(root.value("pageSetup"), "page set-up"));

    const QJsonArray styles = arrayOf(root.value("styles"), "styles");
    // At least one style, so styleCount - 1 is never negative as the bound on a cell's style.
    if (styles.isEmpty()) damaged(QStringLiteral("styles are missing"));
    book.styles.clear();
    for (const QJsonValue& s : styles)
        book.styles.push_back(readStyle(objectOf(s, "style")));
    const int styleCount = int(book.styles.size());

    const QJsonArray sheets = arrayOf(root.value("sheets"), "sheets");
    // A book has 1 to 256 sheets.
    if (sheets.isEmpty() || sheets.size() > 256) damaged(QStringLiteral("number of sheets"));
    std::set<int> ids;
    int maxId = 0;
    for (const QJsonValue& sv : sheets) {
        const QJsonObject so = objectOf(sv, "sheet");
        Sheet s;
        s.name = textOf(so.value("name"), "sheet name");
        if (s.name.isEmpty()) damaged(QStringLiteral("empty sheet name"));
        s.lastRow = intIn(so.value("lastRow"), 0, kMaxRows, "last row");
        s.lastColumn = intIn(so.value("lastColumn"), 0, kMaxColumns, "last column");
        const QJsonArray sel = arrayOf(so.value("selection"), "selection", 4);
        s.selection = {intIn(sel[0], 1, kMaxRows, "selection"), intIn(sel[1], 1, kMaxColumns, "selection"),
                       intIn(sel[2], 1, kMaxRows, "selection"), intIn(sel[3], 1, kMaxColumns, "selection")};
        // The selection's corners must be in order, the first above and left of the second.
        if (s.selection.row2 < s.selection.row1 || s.selection.column2 < s.selection.column1)
            damaged(QStringLiteral("selection"));
        const QJsonArray active = arrayOf(so.value("active"), "active cell", 2);
        s.activeRow = intIn(active[0], 1, kMaxRows, "active cell");
        s.activeColumn = intIn(active[1], 1, kMaxColumns, "active cell");
        for (const QJsonValue& v : arrayOf(so.value("columnWidths"), "column widths")) {
            const QJsonArray a = arrayOf(v, "column width", 2);
            s.columnWidths.insert(intIn(a[0], 1, kMaxColumns, "column"),
                                  intIn(a[1], 0, kMaxSize, "column width"));
        }
        for (const QJsonValue& v : arrayOf(so.value("rowHeights"), "row heights")) {
            const QJsonArray a = arrayOf(v, "row height", 2);
            s.rowHeights.insert(intIn(a[0], 1, kMaxRows, "row"), intIn(a[1], 0, kMaxSize, "row height"));
        }
        for (const QJsonValue& v : arrayOf(so.value("rowHeadings"), "row headings")) {
            const QJsonArray a = arrayOf(v, "row heading", 2);
            s.rowHeadings.insert(intIn(a[0], 1, kMaxRows, "row"), textOf(a[1], "row heading"));
        }
        const QJsonValue cellsValue = so.value("cells");
        if (!cellsValue.isArray()) damaged(QStringLiteral("cells are missing"));
        const QJsonArray cells = cellsValue.toArray();
        auto hint = s.cells.end();
        // Scanned lists are matched to sheets by position: book.sheets.size() is this sheet's
        // index.
        if (cellsScanned) {
            const std::size_t index = book.sheets.size();
            if (index >= scanned.size()) damaged(QStringLiteral("number of sheets"));
            for (ScannedCell& c : scanned[index]) {
                // The scanner did not know the styles' count, so the upper bound is checked here.
                if (c.style > styleCount - 1) damaged(QStringLiteral("cell style out of range"));
                hint = s.cells.insert_or_assign(hint, cellKey(c.row, c.column),
                                                Cell{std::move(c.text), quint32(c.style)});
            }
        }
        // When cells were scanned this list is "[]" and the loop does nothing. On either path
        // insert_or_assign keeps the last of cells sharing a row and column.
        for (const QJsonValue& v : cells) {
            if (!v.isArray()) damaged(QStringLiteral("cell"));
            const QJsonArray a = v.toArray();
            if (a.size() != 3 && a.size() != 4) damaged(QStringLiteral("cell"));
            const int row = intIn(a[0], 1, kMaxRows, "cell row");
            const int column = intIn(a[1], 1, kMaxColumns, "cell column");
            Cell cell{textOf(a[2], "cell text"), 0};
            if (a.size() == 4) cell.style = quint32(intIn(a[3], 0, styleCount - 1, "cell style"));
            hint = s.cells.insert_or_assign(hint, cellKey(row, column), std::move(cell));
        }
        for (const QJsonValue& v : arrayOf(so.value("pictures"), "pictures")) {
            const QJsonObject po = objectOf(v, "picture");
            Picture pic;
            // Ids must be unique across the whole book, as ids spans all sheets; the cap of
            // INT_MAX - 1 keeps maxId + 1 from overflowing.
            pic.id = intIn(po.value("id"), 1, INT_MAX - 1, "picture id");
            if (!ids.insert(pic.id).second)
                damaged(QStringLiteral("picture id %1 is used twice").arg(pic.id));
            maxId = std::max(maxId, pic.id);
            const QJsonArray r = arrayOf(po.value("rect"), "picture rectangle", 4);
            pic.x1 = realIn(r[0], 0, kMaxColumns, "picture rectangle");
            pic.y1 = realIn(r[1], 0, kMaxRows, "picture rectangle");
            pic.x2 = realIn(r[2], 0, kMaxColumns, "picture rectangle");
            pic.y2 = realIn(r[3], 0, kMaxRows, "picture rectangle");
            // The rectangle needs positive width and height: x2 above x1 and y2 above y1.
            if (!(pic.x2 > pic.x1 && pic.y2 > pic.y1)) damaged(QStringLiteral("picture rectangle"));
            const QString type = textOf(po.value("type"), "picture type");
            if (type == QLatin1String("svg"))
                pic.kind = PictureKind::Svg;
            else if (type == QLatin1String("png"))
                pic.kind = PictureKind::Png;
            else
                damaged(QStringLiteral("picture type %1").arg(type));
            // Bad base64 aborts the decoding, and data that decodes to nothing is refused too.
            const auto decoded = QByteArray::fromBase64Encoding(
                textOf(po.value("data"), "picture data").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.isEmpty()) damaged(QStringLiteral("picture data"));
            pic.data = decoded.decoded;
            s.pictures.push_back(std::move(pic));
        }
        // A sheet without its own page set-up stays unset.
        if (const QJsonValue v = so.value("pageSetup"); !v.isUndefined())
            s.pageSetup = readPageSetup(objectOf(v, "sheet page set-up"));
        book.sheets.push_back(std::move(s));
    }
    // Read after the sheets, as its upper bound is their count.
    book.selectedSheet = intIn(root.value("selectedSheet"), 1, int(book.sheets.size()), "selected sheet");
    // Never at or below an id in use: ids 3 and 7 with a stored 5 give 8.
    book.nextPictureId =
        std::max(maxId + 1, intIn(root.value("nextPictureId"), 1, INT_MAX, "next picture id"));
    return book;
}

// The read is capped at kMaxVtsBytes, the same limit writeVts keeps.
BookData readVts(const QString& path) {
    const QByteArray bytes = readWholeFile(path, kMaxVtsBytes);
    try {
        return parseVts(bytes);
    } catch (const RuntimeError& e) {
        // Keeps the error's number and puts the path before its text; errors from readWholeFile
        // itself are outside the try and keep their own text.
        raise(e.number(), QStringLiteral("%1: %2").arg(path, e.description()));
    }
}

void writeVts(const BookData& book, const QString& path) {
    // The whole file is built in memory first, so its size is known before anything is written.
    const QByteArray bytes = serialiseVts(book);
    // A file that could not be read back is not written: whatever it would replace stays.
    if (bytes.size() > kMaxVtsBytes)
        raise(75, QStringLiteral("Cannot write %1: %2").arg(path, tooLargeReason(kMaxVtsBytes)));
    writeWholeFile(path, bytes);
}

} // namespace platform
