#include "station/records/login_rights.h"

namespace station {

RightsTable rightsTable(LoginOutcome outcome) {
    using P = MemberProperty;
    auto on = [](const char* name, P p, bool v) { return MemberState{QString::fromUtf8(name), p, v}; };
    RightsTable table;
    switch (outcome) {
    case LoginOutcome::Master:
    case LoginOutcome::Administrator:
    case LoginOutcome::Operator: {
        const bool master = outcome == LoginOutcome::Master;
        const bool admin = outcome != LoginOutcome::Operator;
        if (master) {
            table << on(member::mnubb, P::Visible, true) << on(member::mnuzdy, P::Visible, true);
        }
        // Operators keep the Database menu for their own row in the user window
        // (its operator view); compress and repair stay the administrator's.
        table << on(member::mnumdb, P::Enabled, true) << on(member::mnuzip, P::Enabled, admin)
              << on(member::mnurec, P::Enabled, admin) << on(member::mnuzl, P::Enabled, true)
              << on(member::mnuprn, P::Enabled, true) << on(member::mnudata, P::Enabled, true)
              << on(member::mnubg, P::Enabled, true) << on(member::newButton, P::Enabled, true)
              << on(member::searchButton, P::Enabled, true) << on(member::mnubb, P::Enabled, admin);
        break;
    }
    case LoginOutcome::Cancelled:
    case LoginOutcome::Closed:
        // A window closed without OK must never leave the start-up state (all open) in place.
        table << on(member::mnumdb, P::Enabled, false) << on(member::mnuzl, P::Enabled, false)
              << on(member::mnudata, P::Enabled, false) << on(member::mnubg, P::Enabled, false)
              << on(member::newButton, P::Enabled, false) << on(member::searchButton, P::Enabled, false)
              << on(member::mnubb, P::Enabled, false);
        break;
    }
    return table;
}

} // namespace station
