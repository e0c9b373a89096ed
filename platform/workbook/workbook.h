#pragma once
// The workbook model: sheets of sparse cells with texts and formats, sizes, pictures,
// selection, page set-up and numbered settings. Rows, columns and sheets count from 1.
// A failing operation raises platform::RuntimeError (380 for a value out of range).
#include "platform/workbook/workbook_data.h"

#include <QImage>
#include <QObject>
#include <QPicture>

#include <functional>

namespace platform {

// A cell-format object: every member is unset until given, and applying the format
// changes only the members that were given. Border positions are indexed -2 .. 3.
class CellFormat {
  public:
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline;
    std::optional<QColor> fontColour;
    std::optional<int> pattern;
    std::optional<QColor> patternForeground, patternBackground;
    std::optional<int> horizontalAlignment, verticalAlignment;
    std::optional<bool> wrapText;
    std::optional<QString> numberFormat;

    // Border of one position: the flag says the position takes part when the format is applied.
    void setBorderFlag(int position, bool on);
    bool borderFlag(int position) const;
    void setBorderStyle(int position, int style);
    int borderStyle(int position) const;
    void setBorderColour(int position, const QColor& colour);
    QColor borderColour(int position) const;

    // The print value is the fill pattern; 0 prints no fill.
    int printValue() const { return pattern.value_or(0); }
    void setPrintValue(int value);

    // A format with every member given, read from a cell's style.
    static CellFormat fromStyle(const CellStyle& style);

  private:
    static int slot(int position);
    std::array<bool, kBorderCount> borderFlags_{};
    std::array<std::optional<int>, kBorderCount> borderStyles_{};
    std::array<std::optional<QColor>, kBorderCount> borderColours_{};
};

// File types of write file.
enum WorkbookFileType { kFileExcelExport = 4, kFileExcel = 11, kFileWorkbook = 12 };

class Workbook : public QObject {
    Q_OBJECT
  public:
    explicit Workbook(QObject* parent = nullptr);
    ~Workbook() override;

    // Identity for copies between books; fromHandle gives nullptr for an unknown handle.
    int handle() const { return handle_; }
    static Workbook* fromHandle(int handle);

    // Makes many changes with one notice: views refresh once when the changes end (also
    // when they end with an error), as after reading a file, instead of after each one.
    void changeTogether(const std::function<void()>& changes);

    // Sheets
    int sheetCount() const { return int(d_.sheets.size()); }
    int sheet() const { return d_.selectedSheet; }
    void setSheet(int sheet);
    void insertSheets(int at, int count); // at 1 .. count+1
    QString sheetName(int sheet) const;
    void setSheetName(int sheet, const QString& name);

    // Cells
    QString textSRC(int sheet, int row, int column) const;
    void setTextSRC(int sheet, int row, int column, const QString& text);
    QString text(int row, int column) const { return textSRC(sheet(), row, column); }
    void setText(int row, int column, const QString& text) { setTextSRC(sheet(), row, column, text); }
    QString rowHeadingText(int row) const;
    void setRowHeadingText(int row, const QString& text);
    // Resolved style of a cell of the selected sheet.
    const CellStyle& cellStyle(int row, int column) const;
    const CellStyle& cellStyleSRC(int sheet, int row, int column) const;

    // Sizes (widths in 1/256 digit width, heights in twips; 0 .. 32767)
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);

    // Extent: explicitly set, else the used extent
    int lastRow() const;
    void setLastRow(int row);
    int lastColumn() const;
    void setLastColumn(int column);

    // Selection and active cell
    void selectRange(int row1, int column1, int row2, int column2);
    CellRange selection() const;
    void setActiveCell(int row, int column);
    int activeRow() const;
    int activeColumn() const;
    void showActiveCell(); // asks views to scroll it into view
    // 1: delete the selected picture; 3: clear texts and formats of the selected cells.
    void clearSelection(int kind);

    // Copy and paste through the program-wide clipboard of workbooks.
    void copy();
    void paste() { pasteSpecial(3, 0); }
    // what: 1 texts, 2 formats, 3 both; operation 0 (none) only.
    void pasteSpecial(int what, int operation);
    // Copies a range of a book (this one or another, by handle) into a sheet and range of this book;
    // texts and formats arrive as in the source, empty source cells clear their targets.
    void copyRange(int sheet, int row1, int column1, int row2, int column2, int sourceHandle, int sourceSheet,
                   int sourceRow1, int sourceColumn1, int sourceRow2, int sourceColumn2);

    // Cell formats
    CellFormat newCellFormat() const { return {}; }
    CellFormat cellFormat() const;                  // of the active cell
    void applyCellFormat(const CellFormat& format); // to the selection

    // Page set-up of the selected sheet (print area, page texts, paper, scale, switches):
    // every sheet prints with its own, so one sheet's print leaves the others' as they were.
    PageSetup newPageSetup() const { return {}; }
    PageSetup pageSetup() const { return pageSetupOf(d_, sheetRef(sheet())); }
    void setPageSetup(const PageSetup& setup);
    QString printArea() const { return pageSetup().print_area; }
    void setPrintArea(const QString& area);
    QString printHeader() const { return pageSetup().header; }
    void setPrintHeader(const QString& text);
    QString printFooter() const { return pageSetup().footer; }
    void setPrintFooter(const QString& text);

    // Pictures on the selected sheet; ids are unique within the book.
    // A picture drawn into a QPicture (the chart layer's metafile) is kept as SVG.
    // Map mode 8 stretches the picture over the rectangle; extents are its own size.
    int placePicture(double x1, double y1, double x2, double y2, const QPicture& picture, int mapMode = 8,
                     int extentX = 0, int extentY = 0);
    int placeSvgPicture(double x1, double y1, double x2, double y2, const QByteArray& svg);
    // An SVG picture drawn when it is first shown, printed or saved.
    int placeSvgPicture(double x1, double y1, double x2, double y2,
                        std::shared_ptr<const PictureSource> source);
    int placeImagePicture(double x1, double y1, double x2, double y2, const QImage& image);
    int firstPicture() const; // 0 when the sheet has none
    void selectPicture(int id);
    int selectedPicture() const { return d_.selectedPicture; }
    const std::vector<Picture>& pictures(int sheet) const;

    // Text used as a chart title: the selected sheet's name.
    QString readText() const;

    // Numbered settings (6, 21, 22, 24, 25, 72, 80, 96, 109, 110, 299). Those with an effect:
    // 21 row headings shown, 24 column headings shown, 72 grid shown, 110 sheet tabs shown,
    // 22 cells editable in the view. Booleans read back as 0 or 1.
    static constexpr int kSettingRowHeadings = 21;
    static constexpr int kSettingEditing = 22;
    static constexpr int kSettingColumnHeadings = 24;
    static constexpr int kSettingGrid = 72;
    static constexpr int kSettingSheetTabs = 110;
    int setting(int id) const;
    void setSetting(int id, int value);
    void setSetting(int id, bool value) { setSetting(id, value ? 1 : 0); }

    // Files: ".vts" workbooks (read and write, type 12), ".xls" import, Excel export (4, 11).
    // A failing read leaves the book as it was; a failing write leaves the file as it was.
    void readFile(const QString& path);
    void writeFile(const QString& path, int type);

    // Printing of the selected sheet's print area (see WorkbookPrinter).
    void printPreview(QWidget* parent = nullptr);
    void print(bool showDialog = false);

    // Whole-book access for codecs and views.
    const BookData& data() const { return d_; }
    void replaceData(BookData data);

  signals:
    void cellsChanged(int sheet, const platform::CellRange& range);
    void sizesChanged(int sheet);
    void picturesChanged(int sheet);
    void selectionChanged();
    void sheetChanged(int sheet); // selected sheet
    void bookReset();             // sheets, names or the whole book changed
    void settingsChanged();
    void activeCellShown(int row, int column);

  private:
    Sheet& sheetRef(int sheet);
    PageSetup& ownPageSetup(); // of the selected sheet, made from the book's on first change
    const Sheet& sheetRef(int sheet) const;
    static void checkCell(int row, int column);
    quint32 styleIndex(const CellStyle& style);
    int addPicture(double x1, double y1, double x2, double y2, PictureKind kind, QByteArray data);
    void writeCellRange(Sheet& target, int sheetNo, int row, int column,
                        const std::vector<std::vector<Cell>>& block,
                        const std::vector<CellStyle>& blockStyles, bool texts, bool formats);

    BookData d_;
    QHash<CellStyle, quint32> styleLookup_;
    int handle_;
};

} // namespace platform
