/*
 * Parses a line-based text description of a workbook into BookData. Each line that is neither
 * blank nor starts with '#' is split into words, double-quoted texts and the marks : , | =. Its
 * first word selects a handler, which reads its arguments, and the line must then end. State
 * carries across lines: named styles, the sheets chosen by the last "on" line, and the book being
 * built. "include" parses a file beside the description with the current line saved. After finish
 * checks the book, it is returned only if serialiseVts followed by parseVts accepts it.
 */
#include "resources/books/book_description.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>

namespace station {

namespace {

using platform::BookData;
using platform::BorderLine;
using platform::Cell;
using platform::CellStyle;
using platform::Sheet;

// The top file is depth 0 and an include at depth 8 fails, so at most eight included files nest.
constexpr int kMaxIncludeDepth = 8;

// A String token holds its text with quotes removed and escapes resolved; a Punct token is a
// single ':', ',', '|' or '='.
struct Token {
    enum Kind { Word, String, Punct } kind;
    QString text;
};

// Each error carries "file:line: " from file_ and line_, which always name the line currently
// being parsed.
class Parser {
  public:
    explicit Parser(BookData& book) : book_(book) {}

    // Line numbers count every line, blank and comment lines included, so messages match an
    // editor. '#' marks a comment only as the first non-space character, because colours start
    // with '#' too.
    void parseText(const QString& text, const QString& sourceName, const QString& includeDir, int depth) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            file_ = sourceName;
            line_ = i + 1;
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
            tokens_ = tokenise(line);
            pos_ = 0;
            statement(includeDir, depth);
            file_ = sourceName; // an include changes them
            line_ = i + 1;
        }
    }

    // Location is cleared so that whole-book errors are not pinned on the last line read.
    void finish() {
        file_.clear();
        line_ = 0;
        if (book_.sheets.empty()) fail(QStringLiteral("the book declares no sheet"));
        if (book_.selectedSheet > int(book_.sheets.size()))
            fail(QStringLiteral("selected sheet %1 is not declared").arg(book_.selectedSheet));
    }

  private:
    [[noreturn]] void fail(const QString& reason) const {
        const QString where = file_.isEmpty() ? QString() : QStringLiteral("%1:%2: ").arg(file_).arg(line_);
        throw BookDescriptionError((where + reason).toStdString());
    }

    // ---- tokens

    std::vector<Token> tokenise(const QString& line) const {
        std::vector<Token> out;
        int i = 0;
        const int n = int(line.size());
        while (i < n) {
            const QChar c = line.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('"')) {
                QString s;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar d = line.at(i++);
                    if (d == QLatin1Char('"')) {
                        closed = true;
                        break;
                    }
                    if (d == QLatin1Char('\\')) {
                        if (i >= n) break;
                        const QChar e = line.at(i++);
                        if (e == QLatin1Char('"') || e == QLatin1Char('\\'))
                            s += e;
                        else
                            fail(QStringLiteral("unknown escape \\%1 in a text").arg(e));
                        continue;
                    }
                    s += d;
                }
                if (!closed) fail(QStringLiteral("a text is not closed with \""));
                out.push_back({Token::String, s});
            } else if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char('|') ||
                       c == QLatin1Char('=')) {
                out.push_back({Token::Punct, QString(c)});
                ++i;
            } else {
                // A word runs until a space, a quote or a mark, so "1-6", "#ff0000" and "-2" are
                // each one word. "A1:B2" would split at the colon, which is why ranges are given
                // in quotes.
                QString w;
                while (i < n) {
                    const QChar d = line.at(i);
                    if (d.isSpace() || d == QLatin1Char('"') || d == QLatin1Char(':') ||
                        d == QLatin1Char(',') || d == QLatin1Char('|') || d == QLatin1Char('='))
                        break;
                    w += d;
                    ++i;
                }
                out.push_back({Token::Word, w});
            }
        }
        return out;
    }

    bool atEnd() const { return pos_ >= tokens_.size(); }
    const Token* peek() const { return atEnd() ? nullptr : &tokens_[pos_]; }
    bool peekPunct(const char* p) const {
        return peek() && peek()->kind == Token::Punct && peek()->text == QLatin1String(p);
    }
    bool peekWord() const { return peek() && peek()->kind == Token::Word; }
    bool peekString() const { return peek() && peek()->kind == Token::String; }

    QString describe(const Token* t) const {
        if (!t) return QStringLiteral("the end of the line");
        return t->kind == Token::String ? QStringLiteral("\"%1\"").arg(t->text)
                                        : QStringLiteral("'%1'").arg(t->text);
    }

    // Each of these consuming readers fails with what it expected and the token it found instead
    // ("the end of the line" when none is left).
    QString word(const QString& what) {
        if (!peekWord()) fail(QStringLiteral("expected %1, found %2").arg(what, describe(peek())));
        return tokens_[pos_++].text;
    }
    QString string(const QString& what) {
        if (!peekString())
            fail(QStringLiteral("expected %1 in double quotes, found %2").arg(what, describe(peek())));
        return tokens_[pos_++].text;
    }
    void punct(const char* p) {
        if (!peekPunct(p))
            fail(QStringLiteral("expected '%1', found %2").arg(QLatin1String(p), describe(peek())));
        ++pos_;
    }
    void endOfLine() {
        if (!atEnd()) fail(QStringLiteral("unexpected %1").arg(describe(peek())));
    }
    // The value must parse as an int and lie within low .. high inclusive; "3.5" fails as not a
    // number.
    int integer(const QString& what, int low, int high) {
        const QString w = word(what);
        bool ok = false;
        const int v = w.toInt(&ok);
        if (!ok) fail(QStringLiteral("expected %1, found '%2'").arg(what, w));
        if (v < low || v > high)
            fail(QStringLiteral("%1 %2 is outside %3 .. %4").arg(what).arg(v).arg(low).arg(high));
        return v;
    }
    double number(const QString& what, double low, double high) {
        const QString w = word(what);
        bool ok = false;
        const double v = w.toDouble(&ok); // QString::toDouble ignores the locale: "." always
        if (!ok) fail(QStringLiteral("expected %1, found '%2'").arg(what, w));
        if (v < low || v > high)
            fail(QStringLiteral("%1 %2 is outside %3 .. %4").arg(what).arg(v).arg(low).arg(high));
        return v;
    }

    // "3", "1-6" or "2, 4-5, 9" -> the numbers, each within low .. high.
    QList<int> numberList(const QString& what, int low, int high) {
        // Commas are separate tokens, so "2, 4-5" reads the words "2" and "4-5". A leading dash,
        // as in "-3", leaves an empty left part and fails. "4-2" fails as backwards. Repeats are
        // kept, so "2, 2" gives 2 twice.
        QList<int> out;
        for (;;) {
            const QString w = word(what);
            const int dash = w.indexOf(QLatin1Char('-'));
            bool ok1 = false, ok2 = true;
            const int a = (dash < 0 ? w : w.left(dash)).toInt(&ok1);
            const int b = dash < 0 ? a : w.mid(dash + 1).toInt(&ok2);
            if (!ok1 || !ok2)
                fail(QStringLiteral("expected %1 or a range such as 1-6, found '%2'").arg(what, w));
            if (a > b) fail(QStringLiteral("the range %1 runs backwards").arg(w));
            if (a < low || b > high)
                fail(QStringLiteral("%1 %2 is outside %3 .. %4").arg(what, w).arg(low).arg(high));
            for (int v = a; v <= b; ++v)
                out.push_back(v);
            // A comma must be followed by another number or range.
            if (!peekPunct(",")) break;
            ++pos_;
        }
        return out;
    }

    // Only exactly six hex digits after '#' are taken; short forms such as "#f00" fail.
    QColor colour() {
        const QString w = word(QStringLiteral("a colour #rrggbb"));
        static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        if (!hex.match(w).hasMatch()) fail(QStringLiteral("expected a colour #rrggbb, found '%1'").arg(w));
        return QColor(w);
    }

    // ---- statements

    void statement(const QString& includeDir, int depth) {
        // The handler reads the rest of the statement, and endOfLine then rejects anything left
        // over, so "paper A4 extra" fails on 'extra'.
        const QString key = word(QStringLiteral("a keyword"));
        using Handler = std::function<void()>;
        const QHash<QString, Handler> handlers{
            {QStringLiteral("include"), [&] { include(includeDir, depth); }},
            {QStringLiteral("paper"), [&] { paper(); }},
            {QStringLiteral("scale"),
             [&] { book_.pageSetup.page_measure = number(QStringLiteral("a scale"), 0.1, 4.0); }},
            {QStringLiteral("centre"), [&] { centre(); }},
            {QStringLiteral("print"), [&] { printOption(); }},
            {QStringLiteral("print-area"), [&] { printArea(); }},
            {QStringLiteral("header"),
             [&] { book_.pageSetup.header = string(QStringLiteral("a page text")); }},
            {QStringLiteral("footer"),
             [&] { book_.pageSetup.footer = string(QStringLiteral("a page text")); }},
            {QStringLiteral("setting"), [&] { setting(); }},
            {QStringLiteral("selected-sheet"),
             [&] { book_.selectedSheet = integer(QStringLiteral("a sheet"), 1, 256); }},
            {QStringLiteral("style"), [&] { style(); }},
            {QStringLiteral("sheet"), [&] { sheet(); }},
            {QStringLiteral("on"), [&] { on(); }},
            {QStringLiteral("width"), [&] { sizes(true); }},
            {QStringLiteral("height"), [&] { sizes(false); }},
            {QStringLiteral("last-row"), [&] { extent(true); }},
            {QStringLiteral("last-column"), [&] { extent(false); }},
            {QStringLiteral("row"), [&] { row(); }},
            {QStringLiteral("cell"), [&] { cell(); }},
        };
        const auto it = handlers.constFind(key);
        if (it == handlers.constEnd()) fail(QStringLiteral("unknown keyword '%1'").arg(key));
        it.value()();
        endOfLine();
    }

    // The name is read and the line is checked to end before anything is included. The include's
    // own tokens are then replaced, so they are saved and restored around the nested parse. The
    // caller's loop resets file_ and line_ afterwards.
    void include(const QString& includeDir, int depth) {
        const QString name = string(QStringLiteral("a file name"));
        endOfLine();
        if (depth >= kMaxIncludeDepth)
            fail(QStringLiteral("includes nest deeper than %1").arg(kMaxIncludeDepth));
        // Included files lie beside the description; no folders, so nothing outside it is read.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.startsWith(QLatin1Char('.')))
            fail(QStringLiteral("include names a file beside the description, not '%1'").arg(name));
        const QString path = QDir(includeDir).filePath(name);
        // A read fault is reported through fail, so it carries the including file's name and line.
        const QString text = readText(path, [&](const QString& reason) { fail(reason); });
        const std::vector<Token> saved = tokens_;
        const size_t savedPos = pos_;
        parseText(text, QFileInfo(path).fileName(), includeDir, depth + 1);
        tokens_ = saved;
        pos_ = savedPos;
    }

    // The word is compared ignoring case: "a4" is taken as A4 and stores 9, while A3 stores 8.
    void paper() {
        const QString w = word(QStringLiteral("A4 or A3"));
        if (w.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            book_.pageSetup.paper = 9;
        else if (w.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
            book_.pageSetup.paper = 8;
        else
            fail(QStringLiteral("paper is A4 or A3, not '%1'").arg(w));
    }

    void centre() {
        const QString w = word(QStringLiteral("horizontally or vertically"));
        if (w == QLatin1String("horizontally"))
            book_.pageSetup.page_flag = true;
        else if (w == QLatin1String("vertically"))
            book_.pageSetup.page_switch_a = true;
        else
            fail(QStringLiteral("centre horizontally or vertically, not '%1'").arg(w));
    }

    void printOption() {
        const QString w = word(QStringLiteral("gridlines or grey"));
        if (w == QLatin1String("gridlines"))
            book_.pageSetup.page_switch_c = true;
        else if (w == QLatin1String("grey"))
            book_.pageSetup.page_switch_b = true;
        else
            fail(QStringLiteral("print gridlines or grey, not '%1'").arg(w));
    }

    // The range is checked by parseRangeText but stored as written.
    void printArea() {
        const QString area = string(QStringLiteral("a range such as \"$a$1:$h$24\""));
        if (!platform::parseRangeText(area)) fail(QStringLiteral("'%1' is not a cell range").arg(area));
        book_.pageSetup.print_area = area;
    }

    // Both numbers are limited to the signed 16-bit range, and the id to its non-negative half.
    void setting() {
        const int id = integer(QStringLiteral("a setting number"), 0, 32767);
        punct("=");
        const int value = integer(QStringLiteral("a setting value"), -32768, 32767);
        book_.settings.insert(id, value);
    }

    // ---- styles

    int borderStyle() {
        // The index in this list is the stored style: none is 0, thin 1, and so on up to hair at
        // 7.
        static const QStringList names{QStringLiteral("none"),   QStringLiteral("thin"),
                                       QStringLiteral("medium"), QStringLiteral("dashed"),
                                       QStringLiteral("dotted"), QStringLiteral("thick"),
                                       QStringLiteral("double"), QStringLiteral("hair")};
        const QString w = word(QStringLiteral("a border style"));
        const int i = int(names.indexOf(w));
        if (i < 0)
            fail(QStringLiteral("unknown border style '%1' (%2)").arg(w, names.join(QStringLiteral(", "))));
        return i;
    }

    BorderLine borderLine() {
        BorderLine b;
        b.style = borderStyle();
        // A colour is read only when the next word starts with '#'; otherwise the BorderLine keeps
        // its default colour.
        if (peekWord() && peek()->text.startsWith(QLatin1Char('#'))) b.colour = colour();
        return b;
    }

    // Attributes apply in order, so a later one overrides an earlier one: "border thin, border-top
    // thick" leaves top thick and the other three thin.
    void styleAttribute(CellStyle& s) {
        const QString a = word(QStringLiteral("a style attribute"));
        if (a == QLatin1String("bold"))
            s.bold = true;
        else if (a == QLatin1String("italic"))
            s.italic = true;
        else if (a == QLatin1String("underline"))
            s.underline = true;
        else if (a == QLatin1String("wrap"))
            s.wrapText = true;
        else if (a == QLatin1String("font")) {
            s.fontName = string(QStringLiteral("a font name"));
            if (s.fontName.trimmed().isEmpty()) fail(QStringLiteral("a font needs a name"));
        } else if (a == QLatin1String("size"))
            s.fontSize = number(QStringLiteral("a font size"), 1, 409);
        else if (a == QLatin1String("colour"))
            s.fontColour = colour();
        else if (a == QLatin1String("fill")) {
            // "fill" always sets pattern 1 with the given colour as its foreground.
            s.pattern = 1;
            s.patternForeground = colour();
        } else if (a == QLatin1String("format"))
            s.numberFormat = string(QStringLiteral("a number format"));
        else if (a == QLatin1String("align")) {
            static const QStringList names{QStringLiteral("general"), QStringLiteral("left"),
                                           QStringLiteral("centre"), QStringLiteral("right")};
            const QString w = word(QStringLiteral("an alignment"));
            // indexOf gives -1 for an unknown word, which is caught by the check below.
            s.horizontalAlignment = int(names.indexOf(w));
            if (s.horizontalAlignment < 0)
                fail(QStringLiteral("align is general, left, centre or right, not '%1'").arg(w));
        } else if (a == QLatin1String("valign")) {
            static const QStringList names{QStringLiteral("top"), QStringLiteral("centre"),
                                           QStringLiteral("bottom")};
            const QString w = word(QStringLiteral("a vertical alignment"));
            s.verticalAlignment = int(names.indexOf(w));
            if (s.verticalAlignment < 0)
                fail(QStringLiteral("valign is top, centre or bottom, not '%1'").arg(w));
        } else if (a == QLatin1String("border")) {
            const BorderLine b = borderLine();
            s.left = s.right = s.top = s.bottom = b;
        } else if (a == QLatin1String("border-left"))
            s.left = borderLine();
        else if (a == QLatin1String("border-right"))
            s.right = borderLine();
        else if (a == QLatin1String("border-top"))
            s.top = borderLine();
        else if (a == QLatin1String("border-bottom"))
            s.bottom = borderLine();
        else
            fail(QStringLiteral("unknown style attribute '%1'").arg(a));
    }

    // The name must be new, but two names with identical attributes share one index through
    // styleIndex.
    void style() {
        const QString name = word(QStringLiteral("a style name"));
        if (styles_.contains(name)) fail(QStringLiteral("style '%1' is defined twice").arg(name));
        punct(":");
        CellStyle s;
        for (;;) {
            styleAttribute(s);
            if (!peekPunct(",")) break;
            ++pos_;
        }
        styles_.insert(name, styleIndex(s));
    }

    // This is a linear search for an equal style. A style equal to book_.styles[0] gets index 0,
    // which cellItem treats as no style.
    quint32 styleIndex(const CellStyle& s) {
        for (size_t i = 0; i < book_.styles.size(); ++i)
            if (book_.styles[i] == s) return quint32(i);
        book_.styles.push_back(s);
        return quint32(book_.styles.size() - 1);
    }

    // ---- sheets and their content

    void sheet() {
        // Sheets are numbered in declaration order (1, 2, 3 …). Names must be non-empty and
        // unique, compared with case.
        const int number = integer(QStringLiteral("a sheet number"), 1, 256);
        if (number != int(book_.sheets.size()) + 1)
            fail(QStringLiteral("sheet %1 declared where sheet %2 comes next")
                     .arg(number)
                     .arg(book_.sheets.size() + 1));
        const QString name = string(QStringLiteral("a sheet name"));
        if (name.isEmpty()) fail(QStringLiteral("sheet %1 has an empty name").arg(number));
        for (const Sheet& s : book_.sheets)
            if (s.name == name) fail(QStringLiteral("sheet name \"%1\" is used twice").arg(name));
        Sheet s;
        s.name = name;
        book_.sheets.push_back(std::move(s));
    }

    // "on all" covers only the sheets declared so far; a sheet declared later is not added. A
    // failed "on" line has already cleared the targets.
    void on() {
        const QString w = word(QStringLiteral("sheet, sheets or all"));
        target_.clear();
        if (w == QLatin1String("all")) {
            if (book_.sheets.empty()) fail(QStringLiteral("no sheet is declared yet"));
            for (int i = 1; i <= int(book_.sheets.size()); ++i)
                target_.push_back(i);
            return;
        }
        if (w != QLatin1String("sheet") && w != QLatin1String("sheets"))
            fail(QStringLiteral("expected 'on sheets LIST' or 'on all', found '%1'").arg(w));
        if (book_.sheets.empty()) fail(QStringLiteral("no sheet is declared yet"));
        target_ = numberList(QStringLiteral("a declared sheet"), 1, int(book_.sheets.size()));
    }

    // Content lines call this first, so they fail before reading anything when no "on" line has
    // come.
    QList<int> targets() const {
        if (target_.isEmpty()) fail(QStringLiteral("sheet content before any 'on sheets' line"));
        return target_;
    }

    // For example, "width 1-3 = 2560" sets columns 1, 2 and 3 to 2560 on every target sheet.
    void sizes(bool widths) {
        const QList<int> sheets = targets();
        const QList<int> where = widths ? numberList(QStringLiteral("a column"), 1, platform::kMaxColumns)
                                        : numberList(QStringLiteral("a row"), 1, platform::kMaxRows);
        punct("=");
        const int size =
            integer(widths ? QStringLiteral("a width") : QStringLiteral("a height"), 0, platform::kMaxSize);
        for (int s : sheets)
            for (int w : where)
                (widths ? sheetAt(s).columnWidths : sheetAt(s).rowHeights).insert(w, size);
    }

    void extent(bool rows) {
        const QList<int> sheets = targets();
        const int v = rows ? integer(QStringLiteral("a row"), 1, platform::kMaxRows)
                           : integer(QStringLiteral("a column"), 1, platform::kMaxColumns);
        for (int s : sheets)
            (rows ? sheetAt(s).lastRow : sheetAt(s).lastColumn) = v;
    }

    // One cell item: [style] ["text"]; both absent means the column is left alone.
    void cellItem(int row, int column, bool required) {
        std::optional<quint32> style;
        std::optional<QString> text;
        if (peekWord()) {
            const QString name = word(QStringLiteral("a style"));
            const auto it = styles_.constFind(name);
            if (it == styles_.constEnd()) fail(QStringLiteral("unknown style '%1'").arg(name));
            style = it.value();
        }
        if (peekString()) text = string(QStringLiteral("a cell text"));
        if (!style && !text) {
            if (required) fail(QStringLiteral("expected a style or a text, found %1").arg(describe(peek())));
            return;
        }
        // The column limit is checked only for items that set something, so empty items past the
        // last column do not fail.
        if (column > platform::kMaxColumns)
            fail(QStringLiteral("the row runs past column %1").arg(platform::kMaxColumns));
        const Cell c{text.value_or(QString()), style.value_or(0)};
        for (int s : targets()) {
            auto& cells = sheetAt(s).cells;
            const quint64 key = platform::cellKey(row, column);
            if (c.text.isEmpty() && c.style == 0)
                cells.erase(key);
            else
                cells[key] = c;
        }
    }

    // Items are separated by '|', and each one moves to the next column. In "row 3: bold "A" | |
    // "C"", column 2 is left untouched.
    void row() {
        targets();
        const int r = integer(QStringLiteral("a row"), 1, platform::kMaxRows);
        punct(":");
        int column = 1;
        for (;;) {
            cellItem(r, column, false);
            if (atEnd()) break;
            punct("|");
            ++column;
        }
    }

    // Unlike a row item, a single cell must name a style, a text or both.
    void cell() {
        targets();
        const int r = integer(QStringLiteral("a row"), 1, platform::kMaxRows);
        punct(",");
        const int c = integer(QStringLiteral("a column"), 1, platform::kMaxColumns);
        cellItem(r, c, true);
    }

    // The number is 1-based; every caller has range-checked it against the declared sheets.
    Sheet& sheetAt(int number) { return book_.sheets[size_t(number - 1)]; }

  public:
    // Reads a file as UTF-8 text; a fault goes to onError, which does not return.
    static QString readText(const QString& path, const std::function<void(const QString&)>& onError) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            onError(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
            return {};
        }
        const QByteArray bytes = f.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder(bytes);
        // Invalid UTF-8 anywhere in the file rejects the whole file.
        if (decoder.hasError()) onError(QStringLiteral("%1 is not UTF-8 text").arg(path));
        return text;
    }

  private:
    // The parser holds a reference, so the BookData must outlive it.
    BookData& book_;
    // This maps a style name to its index in book_.styles; several names may map to one index.
    QHash<QString, quint32> styles_;
    // These are the 1-based sheet numbers chosen by the last "on" line; it is empty until the
    // first one.
    QList<int> target_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    QString file_;
    int line_ = 0;
};

} // namespace

// Errors from the description carry file:line. Errors from the round trip are prefixed with
// sourceName alone.
BookData parseBookDescription(const QString& text, const QString& sourceName, const QString& includeDir) {
    BookData book;
    Parser parser(book);
    parser.parseText(text, sourceName, includeDir, 0);
    parser.finish();
    // Only a book that its own reader accepts is handed out.
    try {
        // The book goes through serialise and parse, so any value the VTS reader rejects surfaces
        // here as a BookDescriptionError.
        return platform::parseVts(platform::serialiseVts(book));
    } catch (const platform::RuntimeError& e) {
        throw BookDescriptionError(
            QStringLiteral("%1: the book is not valid: %2").arg(sourceName, e.description()).toStdString());
    }
}

// Includes are resolved in the description's own absolute folder, and messages use its bare file
// name.
BookData readBookDescription(const QString& path) {
    const QString text = Parser::readText(
        path, [](const QString& reason) { throw BookDescriptionError(reason.toStdString()); });
    const QFileInfo info(path);
    return parseBookDescription(text, info.fileName(), info.absolutePath());
}

} // namespace station
