#include "station/templates/frm_design.h"

#include "platform/db/database.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/whole_file.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/shown_error.h"
#include "platform/workbook/print_sizes.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/templates/data_items.h"
#include "station/templates/format_dialog.h"
#include "station/templates/template_host.h"
#include "station/templates/template_save.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <limits>
#include <utility>

namespace station {

namespace {

using Kind = platform::ControlKind;

constexpr int kMenuBarHeight = 22; // pixels above the client area of the design

// The client area under the menu bar, in twips: the tool bar with the layout boxes at its
// right end, the workbook below it, the item tree and the clear-all button on the right.
const platform::ControlEntry kDesignForm[] = {
    {Kind::Panel, "Toolbar1", "", {0, 0, 8100, 690}},
    {Kind::Panel, "Boxes", "", {8100, 0, 3780, 690}},
    {Kind::TextBox, "Text1(7)", "显示行：", {0, 30, 600, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(1)", "40", {600, 30, 360, 300}, "Boxes", platform::NoFlags, "显示行："},
    {Kind::TextBox, "Text1(6)", "列:", {0, 360, 600, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(0)", "12", {600, 360, 360, 300}, "Boxes", platform::NoFlags, "显示列"},
    {Kind::TextBox, "Text1(9)", "打印系数行：", {1020, 30, 900, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(3)", "1", {1920, 30, 360, 300}, "Boxes", platform::NoFlags, "打印系数行"},
    {Kind::TextBox, "Text1(8)", "列:", {1020, 360, 900, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(2)", "1", {1920, 360, 360, 300}, "Boxes", platform::NoFlags, "打印系数列"},
    {Kind::TextBox, "Text1(10)", "巡检启始行：", {2340, 30, 960, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(4)", "10", {3300, 30, 420, 300}, "Boxes", platform::NoFlags, "巡检启始行"},
    {Kind::TextBox, "Text1(11)", "终止行:", {2340, 360, 960, 300}, "Boxes", platform::ReadOnly},
    {Kind::TextBox, "Text1(5)", "20", {3300, 360, 420, 300}, "Boxes", platform::NoFlags, "终止行"},
    {Kind::Custom, "F1Book1", "", {0, 720, 9375, 7515}, {}, platform::NoFlags, "template book"},
    {Kind::Custom, "Tree1", "", {9420, 720, 2430, 6495}},
    {Kind::Button, "Command1", "清空所有命令", {9420, 7320, 2430, 480}},
};

// The tool bar: the text of each position, empty for a separator.
const char* const kToolTexts[kDesignToolPositions] = {
    "字体颜色", "填充背景", "排列合并", "数字格式", "单元边框", "", "保存模板",
    "导入模板", "",         "打印设置", "打印预缆", "打印",     "", "Exit",
};

// The drag icon: a thick arrow pointing left.
QPixmap dragArrowIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 16);
    arrow.lineTo(15, 3);
    arrow.lineTo(15, 10);
    arrow.lineTo(29, 10);
    arrow.lineTo(29, 22);
    arrow.lineTo(15, 22);
    arrow.lineTo(15, 29);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(arrow);
    return pm;
}

// The no-drop icon: a ring crossed by a diagonal bar.
QPixmap noDragIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    return pm;
}

// A tool bar image: a glyph on a small tile.
QIcon glyphIcon(const QString& glyph, const QColor& colour) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// The item tree starts its drags as an item view does: the view follows the press and the
// moves of the gesture itself, also the first press after a drag, whose release the drag took.
class ItemTree : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    std::function<void()> dragStarted;

  protected:
    void startDrag(Qt::DropActions) override {
        if (dragStarted) dragStarted();
    }
};

} // namespace

frm_design::frm_design(TemplateHost& host, quint8& template_kind, QWidget* parent)
    : QDialog(parent), host_(host), template_kind_(template_kind) {
    runDrag = [](QDrag& drag) { return drag.exec(Qt::CopyAction); };
    printBook = [this](platform::Workbook& book, bool preview) {
        if (preview)
            book.printPreview(this);
        else
            book.print(false);
    };
    editFormat = [this](FormatDialogKind kind, const platform::CellFormat& current) {
        return editCellFormat(kind, current, this);
    };
    build();
    Form_Load();
}

frm_design::~frm_design() = default;

platform::Workbook& frm_design::book() {
    return *F1Book1->book();
}

void frm_design::build() {
    setObjectName(QStringLiteral("frm_design"));
    setWindowTitle(QStringLiteral("报表设计"));
    // Fixed single border, no minimise, maximise or close box: the designer closes by Exit.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    const int width = 11880 / platform::kTwipsPerPixel;
    const int height = kMenuBarHeight + (720 + 7515) / platform::kTwipsPerPixel;
    setFixedSize(width, height);
    platform::placeOnScreen(this);

    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    menuBar->setGeometry(0, 0, width, kMenuBarHeight);
    QMenu* manage = menuBar->addMenu(QStringLiteral("模板管理 "));
    manage->setObjectName(QStringLiteral("mnumb"));
    QAction* mbin = manage->addAction(QStringLiteral("导入"));
    mbin->setObjectName(QStringLiteral("mbin"));
    QAction* mbout = manage->addAction(QStringLiteral("保存为"));
    mbout->setObjectName(QStringLiteral("mbout"));
    QAction* mnuexit = menuBar->addAction(QStringLiteral("Exit"));
    mnuexit->setObjectName(QStringLiteral("mnuexit"));
    connect(mbin, &QAction::triggered, this, [this] { mbin_Click(); });
    connect(mbout, &QAction::triggered, this, [this] { mbout_Click(); });
    connect(mnuexit, &QAction::triggered, this, [this] { mnuexit_Click(); });

    auto* body = new QWidget(this);
    body->setGeometry(0, kMenuBarHeight, width, height - kMenuBarHeight);
    platform::FormBuilder form(body, [](const platform::ControlEntry& e, QWidget* parent) -> QWidget* {
        if (e.name == QLatin1String("F1Book1")) return new platform::WorkbookView(parent);
        if (e.name == QLatin1String("Tree1")) return new ItemTree(parent);
        return nullptr;
    });
    form.build(kDesignForm);
    F1Book1 = form.get<platform::WorkbookView>(QStringLiteral("F1Book1"));
    Tree1 = form.get<QTreeWidget>(QStringLiteral("Tree1"));
    Toolbar1 = form.widget(QStringLiteral("Toolbar1"));
    Command1 = form.get<QPushButton>(QStringLiteral("Command1"));
    form.fill(QStringLiteral("Text1"), Text1);

    // The caption boxes serve as labels: read only, borderless, in the scroll-bar colour.
    const QColor captionColour = palette().color(QPalette::Button);
    QFont small = font();
    small.setPixelSize(9);
    for (int i = 0; i < kDesignBoxCount; ++i) {
        QLineEdit* box = Text1[size_t(i)];
        box->setFont(small);
        if (i >= 6) {
            box->setFrame(false);
            platform::markCaption(box);
            box->setStyleSheet(
                QStringLiteral("QLineEdit { background: %1; padding: 0px; }").arg(captionColour.name()));
        } else {
            box->setTextMargins(0, 0, 0, 0);
            box->installEventFilter(this);
        }
    }

    Tree1->setHeaderHidden(true);
    // Long item names widen the column and the tree scrolls sideways, instead of cutting them.
    Tree1->header()->setStretchLastSection(false);
    Tree1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Tree1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Tree1->setAccessibleName(QStringLiteral("templates"));
    connect(Tree1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* node) { Tree1_NodeClick(node); });
    Tree1->setDragEnabled(true);
    Tree1->setDragDropMode(QAbstractItemView::DragOnly);
    static_cast<ItemTree*>(Tree1)->dragStarted = [this] {
        // The node under the gesture is the one held, whatever its press signalled.
        Tree1_NodeClick(Tree1->currentItem());
        Tree1_MouseDown(QGuiApplication::mouseButtons());
    };

    connect(F1Book1, &platform::WorkbookView::dropped, this,
            [this](int row, int column, int, int, const QMimeData* data) {
                F1Book1_DragDrop(data && data->hasFormat(QLatin1String(kTemplateItemMime)), row, column);
            });
    // Whatever changes the design on its sheets or in the layout boxes leaves it unsaved.
    const auto changed = [this] { unsaved_ = true; };
    connect(&book(), &platform::Workbook::cellsChanged, this, changed);
    connect(&book(), &platform::Workbook::sizesChanged, this, changed);
    connect(&book(), &platform::Workbook::picturesChanged, this, changed);
    for (int i = 0; i <= EndRowBox; ++i)
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this, [this] { unsaved_ = true; });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Enter belongs to the box being typed in, never to clear-all.
    Command1->setAutoDefault(false);
    platform::enableMenuBarKeys(menuBar);
    buildToolbar();
}

void frm_design::buildToolbar() {
    constexpr int kButtonWidth = 47, kButtonHeight = 44, kSeparatorWidth = 6;
    QFont small = font();
    small.setPixelSize(10);
    QStyle* s = style();
    const QIcon icons[kDesignToolPositions] = {
        glyphIcon(QStringLiteral("A"), QColor(192, 0, 0)),
        glyphIcon(QStringLiteral("▦"), QColor(0, 96, 160)),
        glyphIcon(QStringLiteral("≡"), QColor(0, 0, 0)),
        glyphIcon(QStringLiteral("#"), QColor(0, 128, 0)),
        glyphIcon(QStringLiteral("□"), QColor(0, 0, 0)),
        {},
        s->standardIcon(QStyle::SP_DialogSaveButton),
        s->standardIcon(QStyle::SP_DialogOpenButton),
        {},
        s->standardIcon(QStyle::SP_FileDialogDetailedView),
        s->standardIcon(QStyle::SP_FileDialogContentsView),
        s->standardIcon(QStyle::SP_DriveFDIcon),
        {},
        s->standardIcon(QStyle::SP_DialogCloseButton),
    };
    int x = 0;
    for (int i = 0; i < kDesignToolPositions; ++i) {
        const QString text = QString::fromUtf8(kToolTexts[i]);
        if (text.isEmpty()) {
            auto* line = new QFrame(Toolbar1);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setGeometry(x + 2, 4, 2, kButtonHeight - 6);
            x += kSeparatorWidth;
            continue;
        }
        auto* button = new QToolButton(Toolbar1);
        button->setObjectName(QStringLiteral("Toolbar1(%1)").arg(i + 1));
        button->setAccessibleName(text);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIcon(icons[i]);
        button->setIconSize(QSize(20, 20));
        button->setText(text);
        button->setFont(small);
        button->setGeometry(x, 1, kButtonWidth, kButtonHeight);
        x += kButtonWidth;
        const int position = i + 1;
        connect(button, &QToolButton::clicked, this, [this, position] { Toolbar1_ButtonClick(position); });
    }
}

// ---------------------------------------------------------------- opening

void frm_design::Form_Load() {
    const QString blank =
        QDir(host_.programDir())
            .filePath(QString::fromUtf16(kTemplateFolder) + u'/' + QString::fromUtf16(kBlankTemplateName));
    if (QFileInfo(blank).isFile()) {
        platform::runShowingErrorAs([&] { book().readFile(blank); },
                                    [&](const QString& why) {
                                        return QStringLiteral("The blank template %1 cannot be read: %2")
                                            .arg(blank, platform::fileErrorReason(why, blank));
                                    });
    }
    // The designer writes the kind into the settings sheet without a further test: a blank
    // template of one sheet gets its settings sheet here.
    if (book().sheetCount() < kSettingsSheet) book().insertSheets(kSettingsSheet, 1);
    book().setSheet(kReportSheet);

    page_setup_ = book().newPageSetup();
    page_setup_.header.clear();
    page_setup_.footer.clear();
    Text1[DisplayColumnsBox]->setText(QStringLiteral("12"));
    Text1[DisplayRowsBox]->setText(QStringLiteral("40"));
    book().setPageSetup(page_setup_);
    cell_format_ = book().newCellFormat();

    Tree1->clear();
    if (template_kind_ > 3)
        dx_list();
    else
        sx_list();
    showRangeBoxes(template_kind_);
    writeTemplateKind(book(), template_kind_);
    applyDisplayExtent();
    counters_.fill(0);
    drag_key_.clear();
    drag_text_.clear();
    unsaved_ = false;
}

void frm_design::sx_list() {
    addTreeNodes(false);
}

void frm_design::dx_list() {
    addTreeNodes(true);
}

void frm_design::addTreeNodes(bool onePhase) {
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const CatalogueNode& node : catalogueNodes(onePhase)) {
        QTreeWidgetItem* parent = node.parent.isEmpty() ? nullptr : byKey.value(node.parent);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree1);
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole, node.key);
        byKey.insert(node.key, item);
    }
}

void frm_design::showRangeBoxes(int kind) {
    if (kind < kKindNormal || kind > kKindRoundsOnePhase) return;
    const bool start = kindHasStartRow(kind);
    const bool end = kindHasEndRow(kind);
    Text1[StartRowBox]->setVisible(start);
    Text1[StartCaptionBox]->setVisible(start);
    Text1[EndRowBox]->setVisible(end);
    Text1[EndCaptionBox]->setVisible(end);
}

double frm_design::boxNumber(int index) const {
    return cellNumber(Text1[size_t(index)]->text());
}

// The workbook's last row and column from the display boxes; a box that is not a usable
// number leaves the extent as it was.
void frm_design::applyDisplayExtent() {
    try {
        book().setLastRow(platform::clng(boxNumber(DisplayRowsBox)));
    } catch (const platform::RuntimeError&) {
    }
    try {
        book().setLastColumn(platform::clng(boxNumber(DisplayColumnsBox)));
    } catch (const platform::RuntimeError&) {
    }
}

// ---------------------------------------------------------------- holding and dragging

void frm_design::Tree1_NodeClick(QTreeWidgetItem* node) {
    const QString key = node ? node->data(0, Qt::UserRole).toString() : QString();
    if (isItemKey(key)) {
        drag_key_ = key;
        drag_text_ = node->text(0);
    } else {
        drag_key_.clear();
        drag_text_.clear();
    }
}

void frm_design::Tree1_MouseDown(Qt::MouseButtons buttons) {
    if (drag_key_.isEmpty() || !(buttons & Qt::LeftButton)) return;
    drag_kind_ = kTreeDragKind;
    auto* drag = new QDrag(Tree1);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kTemplateItemMime), drag_key_.toUtf8());
    mime->setText(drag_text_);
    drag->setMimeData(mime);
    drag->setPixmap(dragArrowIcon());
    drag->setHotSpot(QPoint(2, 16));
    drag->setDragCursor(noDragIcon(), Qt::IgnoreAction);
    dragging_ = true;
    const Qt::DropAction done = runDrag(*drag);
    dragging_ = false;
    drag->deleteLater();
    // What the drop had to say comes once the drag has let the pointer go.
    if (!drop_message_.isEmpty()) platform::dialogs().message(std::exchange(drop_message_, QString()));
    // Nothing took the drop: it ended on the form, the tree, a box or outside the window.
    if (done == Qt::IgnoreAction) DropElsewhere();
}

void frm_design::F1Book1_DragDrop(bool fromTree, int row, int column) {
    if (!fromTree || row < 1 || column < 1) {
        DropElsewhere();
        return;
    }
    bool held = false;
    const auto drop = [&] {
        if (isReservedCell(template_kind_, boxNumber(StartRowBox), boxNumber(EndRowBox), row, column)) {
            tell(QStringLiteral("在rounds test范围内,1、2列已m配给‘序号’、‘h间’!"));
            held = true;
            return;
        }
        if (const auto category = categoryOfKey(drag_key_)) {
            int& n = counters_[size_t(*category)];
            writeEntry(book(), *category, n + 1, itemCode(drag_key_), row, column);
            ++n;
        }
        book().setTextSRC(kReportSheet, row, column, drag_text_);
    };
    platform::runShowingError(drop, [this](const std::exception& e) { tell(platform::errorText(e)); });
    if (held) return; // the item stays held
    drag_key_.clear();
    drag_text_.clear();
}

void frm_design::tell(const QString& text) {
    if (dragging_)
        drop_message_ = text;
    else
        platform::dialogs().message(text);
}

void frm_design::DropElsewhere() {
    drag_key_.clear();
    drag_text_.clear();
}

bool frm_design::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i <= EndRowBox; ++i)
            if (watched == Text1[size_t(i)]) Text1_Validate(i);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i <= EndRowBox; ++i)
                if (watched == Text1[size_t(i)]) {
                    Text1_Validate(i); // Enter confirms the box, as leaving it does
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_design::keyPressEvent(QKeyEvent* event) {
    // Exit ends the designer without asking, so Escape would lose an unsaved design;
    // it does nothing here, and Exit stays on the menu and the tool bar.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- import and save as

void frm_design::mbin_Click() {
    if (platform::dialogs().message(QStringLiteral("注意:确定要导入模扳,覆盖当前模扳吗?"),
                                    platform::MsgButtons::OKCancel, platform::MsgIcon::None,
                                    QStringLiteral("Prompt")) != platform::MsgAnswer::OK)
        return;
    platform::FileRequest request;
    request.defaultExt = QStringLiteral("vts");
    request.filter = QStringLiteral("摸扳(*.vts;*.xls)|*.vts;*.xls");
    request.initialDir = QDir(host_.programDir()).filePath(QString::fromUtf16(kTemplateFolder));
    request.fileName = QStringLiteral("空模板");
    const auto path = platform::dialogs().openFile(request);
    if (!path || path->isEmpty()) return;
    // A file that cannot be read leaves the book as it was.
    const auto failure = [&](const QString& why) {
        return QStringLiteral("The template %1 cannot be imported: %2")
            .arg(QDir::toNativeSeparators(*path), platform::fileErrorReason(why, *path));
    };
    if (!platform::runShowingErrorAs([&] { book().readFile(*path); }, failure,
                                     platform::MsgIcon::Exclamation))
        return;
    applyDisplayExtent();
    platform::dialogs().message(QStringLiteral("导入模板Success!"));
    book().setSetting(109, 0);
    book().setSetting(platform::Workbook::kSettingColumnHeadings, true);
    book().setSetting(platform::Workbook::kSettingGrid, true);
    book().setSetting(platform::Workbook::kSettingRowHeadings, true);
    book().setSetting(platform::Workbook::kSettingSheetTabs, true);
    try {
        book().setSheet(kSettingsSheet);
        const int kind = readTemplateKind(book());
        if (kind != template_kind_) {
            template_kind_ = quint8(kind);
            Tree1->clear();
            if (template_kind_ > 3)
                dx_list();
            else
                sx_list();
        }
        showRangeBoxes(template_kind_);
        book().setSheet(kReportSheet);
        for (int i = 0; i < kCategoryCount; ++i)
            counters_[size_t(i)] = readEntryCount(book(), TemplateCategory(i));
    } catch (const platform::RuntimeError&) {
        // No readable settings sheet (a plain workbook): a new one with the current kind.
        book().insertSheets(kSettingsSheet, 1);
        counters_.fill(0);
        writeTemplateKind(book(), template_kind_);
        book().setSheet(kReportSheet);
    }
    unsaved_ = false; // what is shown is the file just read
}

void frm_design::mbout_Click() {
    try {
        book().setActiveCell(1, 1);
        // The acquisition range lies on the sheet: the report fills one row per position of it.
        const double start = boxNumber(StartRowBox);
        const double end = boxNumber(EndRowBox);
        const bool hasEnd = Text1[EndCaptionBox]->isVisibleTo(this);
        if (Text1[StartCaptionBox]->isVisibleTo(this) &&
            (!isSheetRow(start) || end == 0 || (hasEnd && !isSheetRow(end)))) {
            platform::dialogs().message(QStringLiteral("错误:通讯启始行或终止行参数不正确!"));
            return;
        }
        if (hasEnd && end < start) {
            platform::dialogs().message(QStringLiteral("错误:通讯启始行大于终止行!"));
            return;
        }
        // A layout the report cannot open is not saved.
        if (const auto problem = layoutProblem()) {
            platform::dialogs().message(*problem);
            return;
        }
    } catch (const platform::RuntimeError&) {
        return;
    }
    platform::FileRequest request;
    request.defaultExt = QStringLiteral("vts");
    request.filter = QStringLiteral("*.vts|*.vts");
    request.initialDir = QDir(host_.programDir()).filePath(QString::fromUtf16(kTemplateFolder));
    request.fileName = host_.now().toString(QStringLiteral("yyMMddHHmmss"));
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen || chosen->isEmpty()) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (!templateSaveSurvivesACrash(host_.programDir(), path) &&
        platform::dialogs().message(outsideFolderQuestion(path), platform::MsgButtons::OKCancel,
                                    platform::MsgIcon::Exclamation,
                                    QStringLiteral("Prompt")) != platform::MsgAnswer::OK)
        return;

    LayoutTexts layout;
    for (int i = 0; i <= EndRowBox; ++i)
        layout.boxes[size_t(i)] = Text1[size_t(i)]->text();
    layout.pageSwitch = page_setup_.page_flag;
    // The name shown in the "define" menu: the file name without its extension.
    const QString fileName = QFileInfo(path).fileName();
    const QString name = fileName.left(fileName.size() - 4);
    const auto save = [&] {
        writeTemplateLayout(book(), layout);
        // The file and its menu row are one: a failure of either leaves neither.
        saveListedTemplate(host_.database(), host_.programDir(), path, name,
                           [this](const QString& to) { book().writeFile(to, platform::kFileWorkbook); });
    };
    const auto failure = [&](const QString& why) {
        return QStringLiteral("The template cannot be saved as %1: %2")
            .arg(QDir::toNativeSeparators(path), platform::fileErrorReason(why, path));
    };
    if (!platform::runShowingErrorAs(save, failure, platform::MsgIcon::Exclamation)) return;
    unsaved_ = false;
    platform::dialogs().message(QStringLiteral("保存模板Success!"));
}

// ---------------------------------------------------------------- tool bar, boxes, clear-all

void frm_design::Toolbar1_ButtonClick(int position) {
    try {
        switch (position) {
        case ToolFont:
        case ToolFill:
        case ToolAlignment:
        case ToolNumberFormat:
        case ToolBorder:
            runFormatDialog(position);
            break;
        case ToolSave:
            mbout_Click();
            break;
        case ToolImport:
            mbin_Click();
            break;
        case ToolPrintSetup:
            printSetup();
            break;
        case ToolPreview:
            printWithFactors(true);
            break;
        case ToolPrint:
            printWithFactors(false);
            break;
        case ToolExit:
            mnuexit_Click();
            break;
        default:
            break;
        }
    } catch (const platform::RuntimeError&) {
        // A failing tool ends quietly; what it did so far stays done.
    }
}

void frm_design::runFormatDialog(int position) {
    const auto kind = FormatDialogKind(position - ToolFont);
    if (const auto format = editFormat(kind, book().cellFormat())) book().applyCellFormat(*format);
}

void frm_design::Text1_Validate(int index) {
    switch (index) {
    case DisplayColumnsBox:
        if (boxNumber(DisplayColumnsBox) > kMaxDisplayColumns) {
            // The box holds the limit before the message takes the focus: leaving the box
            // for the message checks it again and must find nothing more to say.
            Text1[DisplayColumnsBox]->setText(QStringLiteral("26"));
            platform::dialogs().message(QStringLiteral("最大显示26列!"));
        }
        applyDisplayExtent();
        break;
    case DisplayRowsBox:
        applyDisplayExtent();
        break;
    case ColumnFactorBox:
    case RowFactorBox:
        if (!(boxNumber(index) > 0)) Text1[size_t(index)]->setText(QStringLiteral("1"));
        break;
    default:
        break;
    }
}

void frm_design::Command1_Click() {
    if (platform::dialogs().message({QStringLiteral("确定清空所有命令设置吗?"),
                                     platform::MsgButtons::OKCancel, platform::MsgIcon::None,
                                     QStringLiteral("Prompt"), 1}) != platform::MsgAnswer::OK)
        return;
    counters_.fill(0);
    platform::runShowingError([&] {
        for (int i = 0; i < kCategoryCount; ++i) {
            const auto category = TemplateCategory(i);
            const CategoryColumns cols = categoryColumns(category);
            for (const TemplateEntry& e : readEntries(book(), category)) {
                const auto row = cellIndex(e.rowText);
                const auto column = cellIndex(e.columnText);
                // An entry that names no report cell has nothing to empty.
                if (row && column && *row <= platform::kMaxRows && *column <= platform::kMaxColumns)
                    book().setTextSRC(kReportSheet, *row, *column, QString());
            }
            book().setTextSRC(kSettingsSheet, kHeaderRow, cols.countColumn, QString());
        }
    });
}

void frm_design::mnuexit_Click() {
    exiting_ = true;
    close();
    exiting_ = false;
}

QString frm_design::unsavedQuestion() {
    return QStringLiteral("注意:模板尚未保存,确定要退出吗?");
}

QString frm_design::outsideFolderQuestion(const QString& path) {
    return QStringLiteral("%1 lies outside the program folder, where a save is not protected against a "
                          "crash: a crash during the save can leave the new file without its menu entry, "
                          "and a \".saving\" or \".previous\" file beside it. Save the template there?")
        .arg(QDir::toNativeSeparators(path));
}

void frm_design::closeEvent(QCloseEvent* event) {
    if (!exiting_ && !closing_ && unsaved_ &&
        platform::dialogs().message({unsavedQuestion(), platform::MsgButtons::OKCancel,
                                     platform::MsgIcon::None, QStringLiteral("Prompt"), 1}) !=
            platform::MsgAnswer::OK) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_design::done(int result) {
    // The close is never refused; the "define" menu takes in what was saved.
    if (!closing_) {
        closing_ = true;
        platform::runShowingError([&] { host_.rebuildCustomMenu(); });
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- printing

void frm_design::printSetup() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(platform::pageSizeOf(book().pageSetup().paper));
    if (!platform::dialogs().pageSetup(printer, windowTitle())) return;
    page_setup_ = book().pageSetup();
    page_setup_.paper = platform::paperOf(printer);
    page_setup_.header.clear();
    page_setup_.footer.clear();
    book().setPageSetup(page_setup_);
}

platform::PrintScale frm_design::printScale() const {
    // The report reads the row factor in single precision: the preview prints with what it reads.
    // One past that precision's range is refused as too large all the same.
    const double rows = boxNumber(RowFactorBox);
    const bool single = std::abs(rows) <= double(std::numeric_limits<float>::max());
    return {int(boxNumber(DisplayColumnsBox)), int(boxNumber(DisplayRowsBox)), boxNumber(ColumnFactorBox),
            single ? double(float(rows)) : rows};
}

std::optional<QString> frm_design::layoutProblem() const {
    const double columns = boxNumber(DisplayColumnsBox);
    const double rows = boxNumber(DisplayRowsBox);
    // The print area names its last column by one letter: "a" to "z".
    if (!(columns >= 1 && columns <= kMaxDisplayColumns) || !isSheetRow(rows))
        return QStringLiteral("Display columns must lie between 1 and 26 and display rows "
                              "between 1 and %1 for printing.")
            .arg(platform::kMaxRows);
    // The factors the report will print with fit the report sheet as it stands.
    return platform::printScaleProblem(*F1Book1->book(), kReportSheet, printScale());
}

void frm_design::printWithFactors(bool preview) {
    if (const auto problem = layoutProblem()) {
        platform::dialogs().message(*problem);
        return;
    }
    const platform::PrintScale scale = printScale();
    platform::runShowingError([&] {
        // The paper's own copy takes the print's sizes, fills and area: the design stays as it is.
        const std::unique_ptr<platform::Workbook> paper = platform::paperCopy(book());
        paper->setSheet(kReportSheet);
        paper->selectRange(1, 1, scale.lastRow, scale.lastColumn);
        cell_format_ = paper->newCellFormat();
        cell_format_.setPrintValue(0);
        paper->applyCellFormat(cell_format_);
        platform::scaleForPrint(*paper, scale);
        paper->setPrintArea(platform::printAreaText(scale.lastColumn, scale.lastRow));
        paper->selectRange(1, 1, 1, 1);
        printBook(*paper, preview);
    });
}

} // namespace station
