#pragma once

#include <QList>
#include <QString>

namespace station {

// Names of the main window's members that a login switches.
namespace member {
inline constexpr const char* mnubb = "mnubb";     // "design report"
inline constexpr const char* mnuzdy = "mnuzdy";   // "define"
inline constexpr const char* mnumdb = "mnumdb";   // "Database"
inline constexpr const char* mnuzip = "mnuzip";   // "compress"
inline constexpr const char* mnurec = "mnurec";   // "repair"
inline constexpr const char* mnuzl = "mnuzl";     // " Adjust、wave record "
inline constexpr const char* mnuprn = "mnuprn";   // "Print curve"
inline constexpr const char* mnudata = "mnudata"; // "Data"
inline constexpr const char* mnubg = "mnubg";     // "Test report"
inline constexpr const char* newButton = "CurtButton2[0]";
inline constexpr const char* searchButton = "CurtButton2[3]";
} // namespace member

enum class LoginOutcome { Master, Administrator, Operator, Cancelled, Closed };

enum class MemberProperty { Enabled, Visible };

struct MemberState {
    QString member;
    MemberProperty property;
    bool value;
    friend bool operator==(const MemberState&, const MemberState&) = default;
};

// Changes in the order the main window applies them; members not listed keep their state.
using RightsTable = QList<MemberState>;

RightsTable rightsTable(LoginOutcome outcome);

// What a closed login window reports to its caller.
struct LoginResult {
    bool accepted = false; // true only after OK with a valid account
    LoginOutcome outcome = LoginOutcome::Closed;
    QString user;                // the name box text; for `Text2[16]` when accepted
    int level = 0;               // the row's level (1 for the master account)
    bool master = false;         // logged in as the master account
    bool graphOptionsOn = false; // the name equals the master text: switch the graph's two user options on
    quint8 user_rights = 0;

    RightsTable rights() const { return rightsTable(outcome); }
};

// Module values owned by the login; both start empty / 0 with the program.
struct LoginState {
    QString cur_user;
    quint8 user_rights = 0;
    bool cur_user_is_master = false; // cur_user equals the master text (kept so nobody compares clear text)
};

} // namespace station
