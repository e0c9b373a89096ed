// The report window's button bar: print set-up, print and preview with the kind's
// factors, borders and footer, the Excel export and saving the report as the
// kind's template; and the rounds test's automatic page print.
#include "station/reports/frm_bg.h"

#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/main/curve_print.h"
#include "station/main/frm_main.h"
#include "station/reports/report_rules.h"

#include "platform/runtime/error_trap.h"
#include "platform/workbook/print_lines.h"
#include "platform/workbook/print_sizes.h"
#include <QCheckBox>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include <vector>

namespace station {

namespace {

// The flag that keeps the rounds tick from acquiring while a print is laid out.
struct Flag {
    bool& flag;
    bool was;
    explicit Flag(bool& f) : flag(f), was(f) { flag = true; }
    ~Flag() { flag = was; }
};

// Lines the boxes of a value table, down to lastRow, where the report has none.
void lineTable(platform::Workbook& paper, const LinedTable& table, int lastRow,
               const platform::CellFormat& preset) {
    platform::CellFormat box = preset;
    box.setBorderFlag(platform::kBorderInsideVertical, false);
    for (std::size_t k = 0; k + 1 < table.boxes.size(); ++k)
        platform::addLinesBesideTexts(paper,
                                      {table.firstRow, table.boxes[k], lastRow, table.boxes[k + 1] - 1}, box);
}

} // namespace

void frm_bg::output(int index, platform::Workbook& paper) {
    ++own_dialogs_;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{own_dialogs_};
    if (index == 0) {
        if (print_target_.preview)
            print_target_.preview(paper, this);
        else
            paper.printPreview(this);
    } else {
        if (print_target_.print)
            print_target_.print(paper);
        else
            paper.print(false);
    }
}

void frm_bg::xpcmdbutton1_Click(int index) {
    runShowingError([&] { printKind(index); });
    // Whatever happened, the next print applies the record with this switch on.
    page_setup_.page_switch_c = true;
}

void frm_bg::printKind(int index) {
    StationState& st = main_.state();
    const PrintRule* rule = printRule(st.report_kind);
    if (!rule) return;
    Flag printing(printing_);
    platform::Workbook& b = book();
    page_setup_.header = QString();
    page_setup_.footer =
        printFooter(rule->kind, main_.Text2[TesterBox]->text(), main_.Text2[CheckerBox]->text());
    if (rule->kind == RoundsTestReport) page_setup_.page_switch_b = false;
    page_setup_.page_measure = 1;
    b.setPageSetup(page_setup_);
    if (rule->presetB) {
        page_setup_.page_switch_c = false;
        b.setPageSetup(page_setup_);
    }

    const std::unique_ptr<platform::Workbook> paper = platform::paperCopy(b);
    const bool three = st.phase3 == -1;
    const double factor = three ? rule->threePhaseFactor : rule->onePhaseFactor;
    if (rule->kind == RoundsTestReport) {
        // The next free row is left off the paper.
        platform::scaleForPrint(*paper, {rule->lastColumn, 0, factor, 1});
        paper->setRowHeight(cur_row_, 0);
        for (const LinedTable& table : rule->tables)
            lineTable(*paper, table, roundsEndRow(cur_row_), border_preset_a_);
        paper->selectRange(1, 1, 1, 1);
        output(index, *paper);
        return;
    }
    platform::scaleForPrint(*paper, {rule->lastColumn, rule->lastScaledRow, factor, rule->rowFactor});
    for (const LinedTable& table : rule->tables)
        lineTable(*paper, table, table.lastRow, rule->presetB ? border_preset_b_ : border_preset_a_);
    paper->setActiveCell(1, 1);
    output(index, *paper);
}

void frm_bg::autoPrint(const QString& area) {
    Flag printing(printing_);
    platform::Workbook& b = book();
    std::array<QString, 4> captions, boxes;
    for (std::size_t k = 0; k < 4; ++k) {
        captions[k] = Label4[k]->text();
        boxes[k] = Text3[k]->text();
    }
    page_setup_.print_area = area;
    page_setup_.header = QString();
    page_setup_.footer = roundsFooter(captions, boxes);
    page_setup_.page_switch_a = true;
    page_setup_.page_switch_b = true;
    page_setup_.page_measure = 1;
    b.setPageSetup(page_setup_);
    const std::unique_ptr<platform::Workbook> paper = platform::paperCopy(b);
    platform::scaleForPrint(*paper, {kRoundsColumns, 0, 1 / 0.9, 1});
    lineTable(*paper, roundsTable(), cur_row_ - 1, border_preset_a_);
    paper->selectRange(1, 1, 1, 1);
    output(1, *paper);
}

void frm_bg::xpcmdbutton2_Click() {
    runShowingError([&] {
        platform::Workbook& b = book();
        b.setPageSetup(page_setup_);
        QPrinter printer(QPrinter::HighResolution);
        platform::WorkbookPrinter(b).setUpPrinter(printer);
        ++own_dialogs_;
        const bool accepted = platform::dialogs().pageSetup(printer, windowTitle());
        --own_dialogs_;
        if (!accepted) return; // Cancel ends silently
        platform::PageSetup chosen = b.pageSetup();
        chosen.paper = platform::paperOf(printer);
        b.setPageSetup(chosen);
        page_setup_ = b.pageSetup();
    });
}

void frm_bg::xpcmdbutton3_Click() {
    // The workbook layer writes Excel 2007 files: the dialog offers ".xlsx".
    platform::FileRequest request;
    request.title = QStringLiteral("Save as(EXCEL)");
    request.filter = QStringLiteral("Excel workbook (*.xlsx)|*.xlsx");
    request.defaultExt = QStringLiteral("xlsx");
    request.initialDir = documentsFolder();
    request.fileName = proposedFileName(main_.Text2[NumberBox]->text());
    request.confirmOverwrite = true;
    ++own_dialogs_;
    const std::optional<QString> path = platform::dialogs().saveFile(request);
    --own_dialogs_;
    if (!path || path->isEmpty()) return; // Cancel, or no name: nothing written, nothing said
    // A write that failed must not pass for one that worked.
    runShowingError([&] { book().writeFile(*path, platform::kFileExcel); },
                    [&](const QString& why) {
                        return QStringLiteral("The Excel file %1 was not written: %2")
                            .arg(QDir::toNativeSeparators(*path), why);
                    });
}

void frm_bg::xpcmdbutton9_Click() {
    runShowingError([&] {
        StationState& st = main_.state();
        platform::Workbook& b = book();
        b.setActiveCell(1, 1);
        ++own_dialogs_;
        const platform::MsgAnswer answer = platform::dialogs().message(
            QStringLiteral("Are you sure to save this model?"), platform::MsgButtons::OKCancel,
            platform::MsgIcon::None, QStringLiteral("Prompt"));
        --own_dialogs_;
        if (answer != platform::MsgAnswer::OK) return;
        const QString name = templateName(st.report_kind, st.phase3);
        if (name.isEmpty()) return;
        // The logo is placed from logo.wmf at every opening: the template is saved
        // without it, or each save would add one more.
        platform::BookData data = b.data();
        if (logo_id_ > 0)
            for (platform::Sheet& sheet : data.sheets)
                std::erase_if(sheet.pictures,
                              [this](const platform::Picture& p) { return p.id == logo_id_; });
        platform::Workbook model;
        model.replaceData(std::move(data));
        model.writeFile(QDir(st.program_dir).filePath(name), platform::kFileWorkbook);
    });
}

} // namespace station
