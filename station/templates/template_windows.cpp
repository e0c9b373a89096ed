#include "station/templates/template_windows.h"

#include "station/main/frm_main.h"
#include "station/templates/frm_menu.h"
#include "station/templates/frm_type.h"
#include "station/templates/template_host.h"

#include <memory>

namespace station {

void installTemplateWindows(FrmMainHooks& hooks) {
    // The kind last chosen lives as long as the program's hooks, for the whole run.
    auto template_kind = std::make_shared<quint8>(0);
    hooks.windows[FrmWindow::frm_type] = [template_kind](frm_main& frm, bool) {
        MainTemplateHost host(frm);
        frm_type chooser(host, *template_kind, &frm);
        chooser.exec();
    };
    hooks.windows[FrmWindow::frm_menu] = [](frm_main& frm, bool) {
        MainTemplateHost host(frm);
        frm_menu list(host, &frm);
        list.exec();
    };
}

} // namespace station
