/*
 * Shows the book's selected sheet as a Qt table with sheet tabs below it, and keeps the grid and
 * the book in step in both directions. SheetModel maps the view's 0-based indexes to the book's
 * 1-based rows and columns. CellDelegate paints each cell's fill, texts, borders and frame, and
 * SheetTable draws the pictures over the grid. WorkbookView turns the book's signals into model
 * resets, section sizes and selection, and turns the table's selection and header resizes back
 * into book calls. The syncing_ flag is raised while one side writes to the other, so the change
 * is not echoed back; viewport pointer and drop events leave as signals in twips.
 */
#include "platform/workbook/workbook_view.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/cell_paint.h"
#include "platform/workbook/picture_render.h"

#include <QAbstractTableModel>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace platform {

namespace {

// 96 pixels per inch over 72 points per inch, so 12 points become 16 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Grid size used only when the sheet fixes none; rowCount and columnCount grow past these to the
// used extent.
constexpr int kMinimumRows = 100;
constexpr int kMinimumColumns = 26;

// Bijective base 26: 1 gives A, 26 gives Z, 27 gives AA; for 28, (27 % 26) prepends B, then c
// becomes 1 and prepends A, giving AB. Zero or less gives an empty string.
QString columnLetters(int column) {
    QString s;
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

// Bit codes as the header's signals use them; buttons held together add up, so left and right give
// 3.
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Same bit scheme for the modifiers: shift 1, control 2, alt 4, so control with shift gives 3.
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

// The selected sheet of a book as a table model.
class SheetModel : public QAbstractTableModel {
  public:
    explicit SheetModel(Workbook* book, QObject* parent) : QAbstractTableModel(parent), book_(book) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        const Sheet& s = sheet();
        // A positive lastRow fixes the row count outright; otherwise the grid has at least 100
        // rows, or more when usedLastRow reports a later row (250 gives 250 rows).
        return s.lastRow > 0 ? s.lastRow : std::max(kMinimumRows, usedLastRow(s));
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        const Sheet& s = sheet();
        return s.lastColumn > 0 ? s.lastColumn : std::max(kMinimumColumns, usedLastColumn(s));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
            return book_->text(index.row() + 1, index.column() + 1);
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) return false;
        try {
            // A RuntimeError from the book refuses the edit: false tells the view the value was
            // not taken.
            book_->setText(index.row() + 1, index.column() + 1, value.toString());
        } catch (const RuntimeError&) {
            return false;
        }
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The editing setting is read on every call, so turning it on or off takes effect without
        // a model reset.
        if (book_->setting(Workbook::kSettingEditing) != 0) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return columnLetters(section + 1);
        // A sheet's own row heading replaces the row number; an empty or absent one shows the
        // number.
        const QString heading = sheet().rowHeadings.value(section + 1);
        return heading.isEmpty() ? QString::number(section + 1) : heading;
    }
    // A range that starts past the grid is dropped, and one that reaches past it is clipped: rows
    // 90 to 120 on a 100-row grid signal model rows 89 to 99.
    void cellsChanged(const CellRange& r) {
        const int rows = rowCount(), columns = columnCount();
        if (r.row1 > rows || r.column1 > columns) return;
        emit dataChanged(index(r.row1 - 1, r.column1 - 1),
                         index(std::min(r.row2, rows) - 1, std::min(r.column2, columns) - 1));
    }
    // Nothing happens between begin and end; views re-read counts, headers and data, which is what
    // a new sheet or a new extent needs.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // The book's sheet number is 1-based, the vector index 0-based.
    const Sheet& sheet() const { return book_->data().sheets[size_t(book_->sheet() - 1)]; }
    Workbook* book() const { return book_; }

  private:
    Workbook* book_;
};

class CellDelegate : public QStyledItemDelegate {
  public:
    CellDelegate(SheetModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    // Order matters: the selection tint goes over the fill but under the text, and the
    // current-cell frame is painted last so nothing covers it.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row() + 1, column = index.column() + 1;
        const CellStyle& style = model_->book()->cellStyle(row, column);
        const QRectF cell(option.rect);
        paintCellFill(*p, style, cell);
        // Translucent (alpha 48) so the cell's own fill still shows through the selection.
        if (option.state & QStyle::State_Selected) p->fillRect(cell, QColor(0, 120, 215, 48));
        paintTexts(*p, row, column, cell, qobject_cast<const QTableView*>(option.widget));
        // Shrunk by one pixel so the right and bottom borders fall inside this cell's rectangle
        // rather than the neighbour's.
        paintCellBorders(*p, style, cell.adjusted(0, 0, -1, -1), kPixelsPerPoint);
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        if (view && view->currentIndex() == index) {
            p->save();
            p->setPen(QPen(Qt::black, 2));
            p->drawRect(option.rect.adjusted(1, 1, -1, -1));
            p->restore();
        }
    }

  private:
    // The part of every text that falls in this cell: its own, or the run-on of the nearest texts
    // to its left and right when it is empty. Each cell paints only inside itself, so any part of
    // the grid can be repainted alone.
    void paintTexts(QPainter& p, int row, int column, const QRectF& cell, const QTableView* table) const {
        const Sheet& sheet = model_->sheet();
        const auto& cells = sheet.cells;
        // Paints the text of the cell at it, which may lie in another column c of this row,
        // running on into this cell.
        const auto paintOne = [&](std::map<quint64, Cell>::const_iterator it) {
            const int c = keyColumn(it->first);
            const CellStyle& style = model_->book()->data().styles[it->second.style];
            // With no table there are no column positions, so only the cell's own text is painted
            // and there is no run-on.
            if (!table) {
                if (c == column) paintCellText(p, style, it->second.text, cell, cell, cell, kPixelsPerPoint);
                return;
            }
            // Both take 1-based columns and give viewport x positions.
            const auto left = [&](int k) { return double(table->columnViewportPosition(k - 1)); };
            const auto right = [&](int k) { return left(k) + table->columnWidth(k - 1); };
            // Gives textExtent each neighbour's text and style; a column with no stored cell gives
            // an empty RowCell.
            const auto cellAt = [&](int k) {
                const auto found = cells.find(cellKey(row, k));
                if (found == cells.end()) return RowCell{};
                return RowCell{found->second.text, &model_->book()->data().styles[found->second.style]};
            };
            // The span from l to r in viewport pixels that the text of column c covers, worked out
            // from its style, its neighbours and the column edges within columns 1 to columnCount.
            const auto [l, r] = textExtent(style, it->second.text, kPixelsPerPoint, c, 1,
                                           model_->columnCount(), cellAt, left, right);
            const QRectF own(left(c), cell.top(), right(c) - left(c), cell.height());
            const QRectF room(l, cell.top(), r - l, cell.height());
            // The text is laid out in its own cell and its span but drawn only where the span
            // meets this cell; an empty intersection means the text does not reach here.
            const QRectF clip = cell.intersected(room);
            if (!clip.isEmpty()) paintCellText(p, style, it->second.text, own, room, clip, kPixelsPerPoint);
        };
        // A cell with its own text shows only that text; a neighbour's text never runs into it.
        const auto here = cells.find(cellKey(row, column));
        if (here != cells.end() && !here->second.text.isEmpty()) {
            paintOne(here);
            return;
        }
        // Nearest texts of the row on either side; anything farther is stopped by them.
        auto it = cells.lower_bound(cellKey(row, column));
        // Steps left from the first key at or after this cell; entries with empty text are passed
        // over.
        for (auto back = it; back != cells.begin();) {
            --back;
            if (keyRow(back->first) != row) break;
            if (!back->second.text.isEmpty()) {
                paintOne(back);
                break;
            }
        }
        // Starts at the same lower bound; since this cell has no text, its own entry, if any, is
        // skipped by the empty-text test.
        for (; it != cells.end() && keyRow(it->first) == row; ++it)
            if (!it->second.text.isEmpty()) {
                paintOne(it);
                break;
            }
    }

    SheetModel* model_;
};

// The grid, with the sheet's pictures drawn over it.
class SheetTable : public QTableView {
  public:
    explicit SheetTable(SheetModel* model, QWidget* parent) : QTableView(parent), model_(model) {}

    // Picture corners are fractional 0-based column and row positions: x 2.5 over a column 2 that
    // starts at 200 with width 80 gives 240. A position at or past the last column or row is held
    // to that column's right edge or that row's bottom edge.
    QRectF pictureRect(const Picture& p) const {
        auto x = [this](double v) {
            const int whole = int(std::floor(v));
            const double frac = v - whole;
            if (whole >= model_->columnCount())
                return double(columnViewportPosition(model_->columnCount() - 1) +
                              columnWidth(model_->columnCount() - 1));
            return columnViewportPosition(whole) + frac * columnWidth(whole);
        };
        auto y = [this](double v) {
            const int whole = int(std::floor(v));
            const double frac = v - whole;
            if (whole >= model_->rowCount())
                return double(rowViewportPosition(model_->rowCount() - 1) +
                              rowHeight(model_->rowCount() - 1));
            return rowViewportPosition(whole) + frac * rowHeight(whole);
        };
        return QRectF(QPointF(x(p.x1), y(p.y1)), QPointF(x(p.x2), y(p.y2)));
    }

  protected:
    // Pictures are drawn after the grid and in list order, so later ones lie on top; the press
    // test in eventFilter walks the list backwards to match.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const Sheet& s = model_->sheet();
        for (const Picture& p : s.pictures) {
            const QRectF r = pictureRect(p);
            // Pictures wholly outside the visible area are not drawn.
            if (!r.intersects(viewport()->rect())) continue;
            drawPictureOnScreen(painter, p, r);
            // The book's selected picture gets a dashed frame inside its rectangle.
            if (p.id == model_->book()->selectedPicture()) {
                painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
                painter.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    }

  private:
    SheetModel* model_;
};

// The book, model, table and tabs are all children of this view and are destroyed with it.
WorkbookView::WorkbookView(QWidget* parent)
    : QWidget(parent), book_(new Workbook(this)), model_(new SheetModel(book_, this)),
      table_(new SheetTable(model_, this)), tabs_(new QTabBar(this)) {
    book_->setObjectName(QStringLiteral("book"));
    table_->setModel(model_);
    table_->setItemDelegate(new CellDelegate(model_, table_));
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // A minimum of zero lets a column or row of size zero stay at zero.
    table_->horizontalHeader()->setMinimumSectionSize(0);
    table_->verticalHeader()->setMinimumSectionSize(0);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setAccessibleName(QStringLiteral("Workbook"));
    // Tab leaves the grid for the window's next control; the arrows move between cells.
    table_->setTabKeyNavigation(false);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setAccessibleName(QStringLiteral("Sheets"));
    // The arrows that scroll the sheet tabs are for the pointer: on the focused tabs the
    // arrow keys do their work, so Tab does not stop at them.
    for (QToolButton* arrow : tabs_->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(tabs_);

    // The viewport gets the pointer and drop events, which eventFilter turns into signals.
    table_->viewport()->installEventFilter(this);
    table_->viewport()->setAcceptDrops(true);
    // Tracking lets mouseMove be emitted with no button held.
    table_->viewport()->setMouseTracking(true);
    table_->setAcceptDrops(true);

    // Ignored while the view sets the tab itself, and at index -1 when the bar is emptied. A
    // RuntimeError from setSheet is swallowed.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (syncing_ || index < 0) return;
        try {
            book_->setSheet(index + 1);
        } catch (const RuntimeError&) {
        }
    });
    connect(book_, &Workbook::cellsChanged, this, [this](int sheet, const CellRange& r) {
        if (sheet != book_->sheet()) return;
        // A change reaching past the grid needs the larger row or column count, so the model is
        // reset and sizes and selection are shown again.
        if (r.row2 > model_->rowCount() || r.column2 > model_->columnCount()) {
            // The used extent grew past the grid.
            model_->reset();
            applySizes();
            showBookSelection();
        } else {
            model_->cellsChanged(r);
            // Texts run on over their neighbours: repaint the whole width of the changed rows.
            const int top = table_->rowViewportPosition(r.row1 - 1);
            const int bottom = table_->rowViewportPosition(r.row2 - 1) + table_->rowHeight(r.row2 - 1);
            table_->viewport()->update(QRect(0, top, table_->viewport()->width(), bottom - top));
        }
    });
    connect(book_, &Workbook::sizesChanged, this, [this](int sheet) {
        if (sheet != book_->sheet()) return;
        model_->reset();
        applySizes();
        showBookSelection();
    });
    connect(book_, &Workbook::picturesChanged, this, [this] { table_->viewport()->update(); });
    // syncing_ keeps the tab bar's currentChanged from calling setSheet back into the book.
    connect(book_, &Workbook::sheetChanged, this, [this] {
        syncing_ = true;
        tabs_->setCurrentIndex(book_->sheet() - 1);
        syncing_ = false;
        model_->reset();
        applySizes();
        showBookSelection();
    });
    // The number and names of the sheets may have changed, so the tabs are rebuilt before anything
    // else.
    connect(book_, &Workbook::bookReset, this, [this] {
        rebuildTabs();
        model_->reset();
        applySizes();
        applySettings();
        showBookSelection();
    });
    connect(book_, &Workbook::selectionChanged, this, [this] {
        showBookSelection();
        table_->viewport()->update();
    });
    connect(book_, &Workbook::settingsChanged, this, &WorkbookView::applySettings);
    connect(book_, &Workbook::activeCellShown, this, [this](int row, int column) {
        if (row <= model_->rowCount() && column <= model_->columnCount())
            table_->scrollTo(model_->index(row - 1, column - 1));
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncing_) return;
        const QModelIndexList picked = table_->selectionModel()->selectedIndexes();
        const QModelIndex current = table_->currentIndex();
        if (picked.isEmpty() || !current.isValid()) return;
        // The book gets the bounding rectangle of every selected index, 1-based: cells B2 to C4
        // give r1 2, c1 2, r2 4, c2 3.
        int r1 = INT_MAX, c1 = INT_MAX, r2 = 0, c2 = 0;
        for (const QModelIndex& i : picked) {
            r1 = std::min(r1, i.row() + 1);
            c1 = std::min(c1, i.column() + 1);
            r2 = std::max(r2, i.row() + 1);
            c2 = std::max(c2, i.column() + 1);
        }
        // Raised so that the book's selectionChanged does not write the selection back into the
        // table while it is being read.
        syncing_ = true;
        try {
            book_->selectRange(r1, c1, r2, c2);
            book_->setActiveCell(current.row() + 1, current.column() + 1);
            // A range of more than one cell is selected again after the active cell is set, so the
            // range is the last thing given to the book.
            if (r1 != r2 || c1 != c2) book_->selectRange(r1, c1, r2, c2);
        } catch (const RuntimeError&) {
        }
        syncing_ = false;
    });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row() + 1, i.column() + 1); });
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (syncing_) return;
                syncing_ = true;
                try {
                    // Pixels to width units at 256 units per 7 pixels: 70 pixels give 2560.
                    book_->setColumnWidth(section + 1, int(std::lround(size * 256.0 / 7.0)));
                } catch (const RuntimeError&) {
                }
                syncing_ = false;
            });
    connect(table_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (syncing_) return;
        syncing_ = true;
        try {
            // 15 twips per pixel: a 20-pixel row is stored as 300.
            book_->setRowHeight(section + 1, size * 15);
        } catch (const RuntimeError&) {
        }
        syncing_ = false;
    });

    rebuildTabs();
    applySizes();
    applySettings();
}

WorkbookView::~WorkbookView() = default;

QTableView* WorkbookView::table() const {
    return table_;
}

void WorkbookView::rebuildTabs() {
    // Each removal and addition can emit currentChanged; syncing_ keeps those from reaching
    // setSheet.
    syncing_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (const Sheet& s : book_->data().sheets)
        tabs_->addTab(s.name);
    tabs_->setCurrentIndex(book_->sheet() - 1);
    syncing_ = false;
}

void WorkbookView::applySizes() {
    // Saved and restored rather than cleared, since the caller may already be syncing.
    const bool was = syncing_;
    syncing_ = true;
    const Sheet& s = model_->sheet();
    QHeaderView* h = table_->horizontalHeader();
    QHeaderView* v = table_->verticalHeader();
    // Default sizes first, so every section the sheet does not size gets the book's default.
    h->setDefaultSectionSize(int(std::lround(columnWidthPixels(kDefaultColumnWidth))));
    v->setDefaultSectionSize(int(std::lround(rowHeightPixels(kDefaultRowHeight))));
    // Sections sized for the previous sheet or an entry since removed go back to the default
    // before the new sizes are recorded and applied.
    for (int c : std::as_const(sizedColumns_))
        if (c <= model_->columnCount()) h->resizeSection(c - 1, h->defaultSectionSize());
    for (int r : std::as_const(sizedRows_))
        if (r <= model_->rowCount()) v->resizeSection(r - 1, v->defaultSectionSize());
    sizedColumns_ = s.columnWidths.keys();
    sizedRows_ = s.rowHeights.keys();
    // Sizes for columns or rows beyond the grid are skipped.
    for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
        if (it.key() <= model_->columnCount())
            h->resizeSection(it.key() - 1, int(std::lround(columnWidthPixels(it.value()))));
    for (auto it = s.rowHeights.cbegin(); it != s.rowHeights.cend(); ++it)
        if (it.key() <= model_->rowCount())
            v->resizeSection(it.key() - 1, int(std::lround(rowHeightPixels(it.value()))));
    syncing_ = was;
}

void WorkbookView::applySettings() {
    // Each setting counts as on when it is non-zero.
    auto on = [this](int id) { return book_->setting(id) != 0; };
    table_->verticalHeader()->setVisible(on(Workbook::kSettingRowHeadings));
    table_->horizontalHeader()->setVisible(on(Workbook::kSettingColumnHeadings));
    table_->setShowGrid(on(Workbook::kSettingGrid));
    tabs_->setVisible(on(Workbook::kSettingSheetTabs));
    table_->viewport()->update();
}

void WorkbookView::showBookSelection() {
    // Returns while the selection is coming from the table itself.
    if (syncing_) return;
    syncing_ = true;
    const CellRange sel = book_->selection();
    const int rows = model_->rowCount(), columns = model_->columnCount();
    QItemSelectionModel* sm = table_->selectionModel();
    // A selection wholly outside the grid clears the table's selection; one reaching past it is
    // clipped, so rows 90 to 150 on a 100-row grid show model rows 89 to 99.
    if (sel.row1 <= rows && sel.column1 <= columns) {
        const QItemSelection range(
            model_->index(sel.row1 - 1, sel.column1 - 1),
            model_->index(std::min(sel.row2, rows) - 1, std::min(sel.column2, columns) - 1));
        // The active cell is clamped to the grid too, so the current index is always valid.
        const int ar = std::min(book_->activeRow(), rows) - 1,
                  ac = std::min(book_->activeColumn(), columns) - 1;
        // NoUpdate moves the current index without touching the selection, which ClearAndSelect
        // then sets.
        sm->setCurrentIndex(model_->index(ar, ac), QItemSelectionModel::NoUpdate);
        sm->select(range, QItemSelectionModel::ClearAndSelect);
    } else {
        sm->clearSelection();
    }
    syncing_ = false;
}

QPoint WorkbookView::toTwips(const QPoint& viewportPos) const {
    // Mapped to this view's coordinates, so points are counted from the view's top-left corner: 10
    // pixels become 150 twips.
    const QPoint p = table_->viewport()->mapTo(const_cast<WorkbookView*>(this), viewportPos);
    return p * 15;
}

int WorkbookView::rowAtPoint(int yTwips) const {
    // The reverse of toTwips, with integer division: 149 twips fall in pixel 9.
    const QPoint vp = table_->viewport()->mapFrom(const_cast<WorkbookView*>(this), QPoint(0, yTwips / 15));
    // Points outside the viewport, such as on the headings or the tabs, give 0.
    if (vp.y() < 0 || vp.y() >= table_->viewport()->height()) return 0;
    // rowAt gives -1 below the last row, which also becomes 0.
    const int row = table_->rowAt(vp.y());
    return row < 0 ? 0 : row + 1;
}

int WorkbookView::columnAtPoint(int xTwips) const {
    const QPoint vp = table_->viewport()->mapFrom(const_cast<WorkbookView*>(this), QPoint(xTwips / 15, 0));
    if (vp.x() < 0 || vp.x() >= table_->viewport()->width()) return 0;
    const int column = table_->columnAt(vp.x());
    return column < 0 ? 0 : column + 1;
}

bool WorkbookView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint t = toTwips(me->position().toPoint());
        // A move reports every button held, a press or release only the button that changed.
        const int buttons = buttonsOf(event->type() == QEvent::MouseMove ? me->buttons() : me->button());
        const int shift = shiftOf(me->modifiers());
        if (event->type() == QEvent::MouseButtonPress) {
            // A press on a picture selects the picture, not the cells under it.
            int hit = 0;
            const auto& pics = model_->sheet().pictures;
            // Walked from the end so the picture drawn on top is found first.
            for (auto it = pics.rbegin(); it != pics.rend() && hit == 0; ++it)
                if (table_->pictureRect(*it).contains(me->position())) hit = it->id;
            // mouseDown is emitted whether or not a picture is hit.
            emit mouseDown(buttons, shift, t.x(), t.y());
            if (hit != 0) {
                book_->selectPicture(hit);
                table_->viewport()->update();
                // Consuming the press keeps the table from moving its current cell or selection
                // under the picture; release and move go on to the table.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            emit mouseUp(buttons, shift, t.x(), t.y());
        } else {
            emit mouseMove(buttons, shift, t.x(), t.y());
        }
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Every drag is accepted so that its drop reaches this filter.
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        const QPoint t = toTwips(de->position().toPoint());
        de->acceptProposedAction();
        // The row and column are 0 when the drop falls outside the cells.
        emit dropped(rowAtPoint(t.y()), columnAtPoint(t.x()), t.x(), t.y(), de->mimeData());
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
