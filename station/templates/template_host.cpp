/*
 * Each call hands the request to the main window it wraps: the folder and database come from its
 * state, and the menu rebuild runs its menu_zdy.
 */
#include "station/templates/template_host.h"

#include "station/main/frm_main.h"

namespace station {

QString MainTemplateHost::programDir() const {
    return main_.state().program_dir;
}

platform::Database& MainTemplateHost::database() {
    return main_.state().main_db;
}

void MainTemplateHost::rebuildCustomMenu() {
    main_.menu_zdy();
}

} // namespace station
