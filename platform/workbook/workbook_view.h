#pragma once
// The workbook on screen: a grid on Qt's item views (so screen readers reach every cell), sheet
// tabs, formats, sizes, pictures over their rectangles, selection and the pointer events the
// windows use. Points are given in twips from the view's top-left corner (15 twips per pixel).
#include "platform/workbook/workbook.h"

#include <QMimeData>
#include <QWidget>

class QTabBar;
class QTableView;

namespace platform {

class SheetModel;
class SheetTable;

class WorkbookView : public QWidget {
    Q_OBJECT
  public:
    explicit WorkbookView(QWidget* parent = nullptr);
    ~WorkbookView() override;

    Workbook* book() { return book_; }
    QTableView* table() const;
    QTabBar* tabs() const { return tabs_; }

    // Row and column under a point in twips; 0 outside the cells (headings, empty area).
    int rowAtPoint(int yTwips) const;
    int columnAtPoint(int xTwips) const;

  signals:
    // button: 1 left, 2 right, 4 middle; shift: 1 shift, 2 control, 4 alt; x, y in twips.
    void mouseDown(int button, int shift, int xTwips, int yTwips);
    void mouseUp(int button, int shift, int xTwips, int yTwips);
    void mouseMove(int button, int shift, int xTwips, int yTwips);
    void cellDoubleClicked(int row, int column);
    // A drop on the cells: the cell under the drop (0 outside) and the drop point in twips.
    void dropped(int row, int column, int xTwips, int yTwips, const QMimeData* data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuildTabs();
    void applySizes();
    void applySettings();
    void showBookSelection();
    QPoint toTwips(const QPoint& viewportPos) const;

    Workbook* book_;
    SheetModel* model_;
    SheetTable* table_;
    QTabBar* tabs_;
    bool syncing_ = false;
    QList<int> sizedColumns_, sizedRows_;
};

} // namespace platform
