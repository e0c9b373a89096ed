#pragma once
// The template designer: the blank template for the chosen kind, the item tree whose leaves
// are dragged onto report cells (each drop appends an entry to the settings sheet), import,
// save as with its row in table menu, the tool bar with its format dialogs and printing, the
// layout boxes and clear-all.
#include "platform/workbook/print_sizes.h"
#include "platform/workbook/workbook.h"
#include "station/templates/format_dialog.h"
#include "station/templates/template_format.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QDrag;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class WorkbookView;
}

namespace station {

class TemplateHost;

// The layout boxes Text1(0)..(5) and their caption boxes Text1(6)..(11).
enum DesignBox {
    DisplayColumnsBox = 0,
    DisplayRowsBox = 1,
    ColumnFactorBox = 2,
    RowFactorBox = 3,
    StartRowBox = 4,
    EndRowBox = 5,
    StartCaptionBox = 10,
    EndCaptionBox = 11,
};
inline constexpr int kDesignBoxCount = 12;

// Tool bar positions, counted from 1 with the separators.
enum DesignTool {
    ToolFont = 1,
    ToolFill = 2,
    ToolAlignment = 3,
    ToolNumberFormat = 4,
    ToolBorder = 5,
    ToolSave = 7,
    ToolImport = 8,
    ToolPrintSetup = 10,
    ToolPreview = 11,
    ToolPrint = 12,
    ToolExit = 14,
};
inline constexpr int kDesignToolPositions = 14;

// The drag kind of the item tree; the workbook takes the kinds of mask 3.
inline constexpr int kTreeDragKind = 1;
inline constexpr int kWorkbookDragMask = 3;

// The mime type a tree drag carries: the held item's key.
inline constexpr const char* kTemplateItemMime = "application/x-station-template-item";

class frm_design : public QDialog {
    Q_OBJECT
  public:
    // The question a close other than Exit asks while the design is unsaved.
    static QString unsavedQuestion();
    // The question a save asks before it writes the template at `path` outside the program folder.
    static QString outsideFolderQuestion(const QString& path);

    // template_kind is the module value the kind chooser set; an import of another kind changes it.
    frm_design(TemplateHost& host, quint8& template_kind, QWidget* parent = nullptr);
    ~frm_design() override;

    void Form_Load();

    // The held item: a click on a leaf holds it, on a root or branch empties it.
    void Tree1_NodeClick(QTreeWidgetItem* node);
    // The tree's drag gesture with the buttons held then: the left one starts dragging the held item.
    void Tree1_MouseDown(Qt::MouseButtons buttons);
    // A drop on the workbook at a report cell; fromTree says the dragged control was the tree.
    void F1Book1_DragDrop(bool fromTree, int row, int column);
    // A drop on the form, the tree or a layout box.
    void DropElsewhere();

    void mbin_Click();     // import
    void mbout_Click();    // save as
    void Command1_Click(); // clear-all
    void Toolbar1_ButtonClick(int position);
    void Text1_Validate(int index);
    void mnuexit_Click();

    // sx_list / dx_list: the three- or one-phase item tree.
    void sx_list();
    void dx_list();

    platform::Workbook& book();
    platform::WorkbookView* view() const { return F1Book1; }
    const QString& dragKey() const { return drag_key_; }
    const QString& dragText() const { return drag_text_; }
    int dragKind() const { return drag_kind_; }
    // The seven category counters ff, aa, qq, tt, pp, xx, kk.
    const std::array<int, kCategoryCount>& counters() const { return counters_; }
    const platform::PageSetup& pageSetup() const { return page_setup_; }

    // How a drag runs; tests replace it to deliver the drop themselves. Returns the drop action.
    std::function<Qt::DropAction(QDrag&)> runDrag;
    // How the paper of a print or preview reaches the printer; tests replace it to look at the paper.
    std::function<void(platform::Workbook&, bool preview)> printBook;
    // The five format dialogs of the tool bar; tests answer them.
    std::function<std::optional<platform::CellFormat>(FormatDialogKind, const platform::CellFormat&)>
        editFormat;

    platform::WorkbookView* F1Book1 = nullptr;
    QTreeWidget* Tree1 = nullptr;
    QWidget* Toolbar1 = nullptr; // the tool bar: buttons "Toolbar1(1)" .. "Toolbar1(14)"
    QPushButton* Command1 = nullptr;
    QMenuBar* menuBar = nullptr;
    std::array<QLineEdit*, kDesignBoxCount> Text1{};

  protected:
    // Every way the designer ends (Exit, the tool bar) rebuilds the "define" menu.
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window manager's close (Alt+F4, a close box) asks first while the design is unsaved.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void buildToolbar();
    void addTreeNodes(bool onePhase);
    void showRangeBoxes(int kind);
    void applyDisplayExtent();
    void printWithFactors(bool preview);
    void printSetup();
    void runFormatDialog(int position);
    double boxNumber(int index) const;
    // The display columns and rows and the print factors as the boxes hold them.
    platform::PrintScale printScale() const;
    // What keeps the layout boxes from printing or saving; nullopt when they are usable.
    std::optional<QString> layoutProblem() const;
    // A message of the drop handler; during a drag it waits until the drag has ended.
    void tell(const QString& text);

    TemplateHost& host_;
    quint8& template_kind_;
    QString drag_key_;
    QString drag_text_;
    int drag_kind_ = 0;
    std::array<int, kCategoryCount> counters_{};
    platform::PageSetup page_setup_;
    platform::CellFormat cell_format_;
    bool closing_ = false;
    bool exiting_ = false; // Exit closes without asking
    bool unsaved_ = false; // changed since opening, import or the last save
    bool dragging_ = false;
    QString drop_message_;
};

} // namespace station
