/*
 * Connects the custom report window to the main window. MainCustomReportHost answers each host
 * query from the main window's state, books, record boxes and define-menu actions, and raises
 * error 9 for an index outside the boxes or the menu. installCustomReport registers a hook that
 * builds a fresh host for each opening but passes the same CustomReportValues every time, so the
 * window's kept values outlive a single opening.
 */
#include "station/custom/custom_report_main.h"

#include "platform/runtime/errors.h"
#include "station/custom/frm_bg1.h"
#include "station/main/frm_main.h"

#include <QAction>
#include <QLineEdit>

#include <memory>

namespace station {

namespace {

// The main window as the custom report sees it.
class MainCustomReportHost : public CustomReportHost {
  public:
    explicit MainCustomReportHost(frm_main& frm) : frm_(frm) {}

    int chosenEntry() const override { return frm_.state().custom_report; }
    QString entryCaption(int index) const override { return entry(index)->text(); }
    QString entryTag(int index) const override { return entry(index)->data().toString(); }
    QString recordBox(int index) const override {
        if (index < 0 || index >= RecordBoxCount) platform::raise(9);
        return frm_.Text2[std::size_t(index)]->text();
    }
    platform::Workbook& staticBook() override { return frm_.book(StaticBook); }
    platform::Workbook& curveBook() override { return frm_.book(CurveBook); }
    LinkSettings linkSettings() const override { return frm_.linkSettings(); }
    LinkBuffers& link() override { return frm_.state().link; }
    QString programDir() const override { return frm_.state().program_dir; }
    void setTemplateKind(int kind) override { kind_ = kind; }

  private:
    QAction* entry(int index) const {
        if (index < 0 || index >= frm_.izdy.size()) platform::raise(9);
        return frm_.izdy[index];
    }
    frm_main& frm_;
    int kind_ = 0;
};

} // namespace

void installCustomReport(FrmMainHooks& hooks) {
    // Created once and held by the hook's captured shared pointer, so it lasts as long as the
    // hooks.
    auto kept = std::make_shared<CustomReportValues>();
    hooks.windows[FrmWindow::frm_bg1] = [kept](frm_main& frm, bool) {
        MainCustomReportHost host(frm);
        showCustomReport(host, *kept, &frm);
    };
}

} // namespace station
