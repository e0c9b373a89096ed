/*
 * Builds and loads the workbooks the main window uses. Fixed paths under the program folder name
 * the book files, and when a file is absent the same books are made in code from the sheet-name
 * and label tables here. buildDefaultBook only names sheets, while buildStaticBook also writes the
 * label grid into each of the nine load-step sheets. load_static_template picks the phase's file
 * or the built book, then applies the same settings and column widths either way, so a read file
 * and a built book end up laid out alike.
 */
#include "station/main/default_books.h"

#include "platform/workbook/workbook.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace station {

namespace {

const std::array<const char*, 8> kCurveSheets{"sudden increase voltage",   "sudden increase frequency",
                                              "sudden increase current",   "sudden decrease voltage",
                                              "sudden decrease frequency", "sudden decrease current",
                                              "voltage harmonic",          "current harmonic"};

// The rising and falling steps differ only in where the space sits ("75% " against " 75%"), which
// keeps all nine sheet names distinct; "100%" appears once, as the turn.
const std::array<const char*, 9> kLoadSteps{"0% ",  "25% ", "50% ", "75% ", "100%",
                                            " 75%", " 50%", " 25%", " 0%"};

// One row of the static label grid: labels[k] goes to column 1 + 2k of that row, and a null entry
// leaves the cell empty.
struct GridRow {
    int row;
    std::array<const char*, 3> labels;
};

// Labels in columns 1, 3 and 5; the readers write each value in the column to the right.
const std::array<GridRow, 8> kStaticGrid{{
    {3, {"P(kW):", "COSφ:", "F(Hz):"}},
    {5, {"Ubmax:", "Fbmax:", "δUst%:"}},
    {6, {"Ubmin:", "Fbmin:", "βF%:"}},
    {8, {"Us,up:", "δUs,up%:", "basic "}},
    {9, {"Us,do:", "δUs,do%:", "phase:"}},
    {10, {"Fs,up:", "δFs,up%:", nullptr}},
    {11, {"Fs,do:", "δFs,do%:", nullptr}},
    {13, {"Umod,max:", "Umod,min:", "^Umod,s%:"}},
}};

// Returns a book holding one empty sheet per name, in the order given; an empty list gives a book
// with no sheets.
platform::BookData namedSheets(const QStringList& names) {
    platform::BookData data;
    for (const QString& name : names) {
        platform::Sheet sheet;
        sheet.name = name;
        data.sheets.push_back(std::move(sheet));
    }
    return data;
}

} // namespace

QString defaultBookPath(const QString& programDir, int index) {
    switch (index) {
    case 0:
        return programDir + QStringLiteral("/curve.vts");
    case 1:
        return programDir + QStringLiteral("/print.vts");
    case 2:
        return programDir + QStringLiteral("/store.vts");
    default:
        return {};
    }
}

QString staticTemplatePath(const QString& programDir, bool threePhase) {
    return programDir + (threePhase ? QStringLiteral("/JT.VTS") : QStringLiteral("/JT1.VTS"));
}

void buildDefaultBook(platform::Workbook& book, int index) {
    QStringList names;
    if (index == 0 || index == 1) {
        for (const char* n : kCurveSheets)
            names << QString::fromLatin1(n);
    }
    if (index == 1) {
        for (const char* n : kLoadSteps)
            names << QString::fromLatin1(n);
        names << QStringLiteral("curve");
    }
    if (index == 2) names << QStringLiteral("curves");
    // An index outside 0 to 2 still gets one sheet, named "Sheet1", so the replaced book is never
    // left without a sheet.
    if (names.isEmpty()) names << QStringLiteral("Sheet1");
    book.replaceData(namedSheets(names));
}

void buildStaticBook(platform::Workbook& book, bool threePhase) {
    QStringList names;
    for (const char* n : kLoadSteps)
        names << QString::fromLatin1(n);
    book.changeTogether([&book, &names, threePhase] {
        book.replaceData(namedSheets(names));
        // Sheets are 1-based, and s runs over the nine load-step sheets in kLoadSteps order. Three
        // phase writes the phase labels at columns 1, 3 and 5 of rows 1 and 2; one phase writes
        // only column 1 of those rows.
        for (int s = 1; s <= 9; ++s) {
            if (threePhase) {
                const std::array<const char*, 3> u{"Ua(V):", "Ub(V):", "Uc(V):"};
                const std::array<const char*, 3> i{"Ia(A):", "Ib(A):", "Ic(A):"};
                for (int k = 0; k < 3; ++k) {
                    book.setTextSRC(s, 1, 1 + 2 * k, QString::fromLatin1(u[k]));
                    book.setTextSRC(s, 2, 1 + 2 * k, QString::fromLatin1(i[k]));
                }
            } else {
                book.setTextSRC(s, 1, 1, QStringLiteral("U(V):"));
                book.setTextSRC(s, 2, 1, QStringLiteral("I(A):"));
            }
            for (const GridRow& r : kStaticGrid)
                for (int k = 0; k < 3; ++k)
                    if (r.labels[k]) book.setTextSRC(s, r.row, 1 + 2 * k, QString::fromUtf8(r.labels[k]));
        }
        // Leaves the first load-step sheet shown once all nine are filled.
        book.setSheet(1);
    });
}

void load_static_template(platform::Workbook& st, const QString& programDir, bool threePhase) {
    const QString path = staticTemplatePath(programDir, threePhase);
    if (QFileInfo::exists(path))
        st.readFile(path);
    else
        buildStaticBook(st, threePhase);
    // The view settings the static book gets with every template: editing off and two
    // numeric settings cleared.
    st.setSetting(platform::Workbook::kSettingEditing, false);
    st.setSetting(96, 0);
    st.setSetting(109, 0);
    st.changeTogether([&st] {
        // A read template with fewer than nine sheets is laid out only as far as its sheets go;
        // one with no sheets skips the loop.
        for (int s = 1; s <= std::min(9, st.sheetCount()); ++s) {
            st.setSheet(s);
            st.setColumnWidth(7, 0);
            st.setActiveCell(1, 7);
            // nearbyint rounds halves to the even neighbour.
            for (int c = 1; c <= 6; ++c)
                st.setColumnWidth(c, int(std::nearbyint(double(st.columnWidth(c)) * 1.1)));
            for (int r = 1; r <= 13; ++r)
                st.setRowHeight(r, st.rowHeight(r));
        }
        st.setSheet(1);
    });
}

} // namespace station
