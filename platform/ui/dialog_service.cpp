/*
 * Translates classic message-box style numbers and pipe-separated file filters into the service's
 * request types, and keeps the one process-wide pointer that decides which DialogService answers.
 * The shorthands build a MessageRequest and pass it to the virtual message(), so a test service
 * sees every box as a request. dialogs() returns the installed service or, when none is installed,
 * a Qt service made on first use. ScopedDialogs saves and restores that pointer, so nested scopes
 * must end in reverse order.
 */
#include "platform/ui/dialog_service.h"

#include "platform/runtime/errors.h"
#include "platform/ui/qt_dialog_service.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace platform {

QList<MsgAnswer> answersOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return {MsgAnswer::OK};
    case MsgButtons::OKCancel:
        return {MsgAnswer::OK, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel:
        return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo:
        return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel:
        return {MsgAnswer::Retry, MsgAnswer::Cancel};
    }
    // Reached only by a value outside the six enumerators; it falls back to a single OK.
    return {MsgAnswer::OK};
}

MessageRequest messageFromStyle(const QString& text, int style, const QString& title) {
    // The low four bits pick the button set, bits 4-6 the icon and bits 8-9 the default button;
    // e.g. 292 = 4 + 32 + 256 gives Yes/No, the Question icon and No as default.
    const int buttons = style & 0x0f;
    // Negative styles and button numbers above 5 are refused here, before the cast to MsgButtons.
    if (style < 0 || buttons > 5) raise(5);
    MessageRequest r;
    r.text = text;
    r.title = title;
    r.buttons = static_cast<MsgButtons>(buttons);
    // Masked values not listed below, such as 80 or 96, give no icon.
    switch (style & 0x70) {
    case 16:
        r.icon = MsgIcon::Critical;
        break;
    case 32:
        r.icon = MsgIcon::Question;
        break;
    case 48:
        r.icon = MsgIcon::Exclamation;
        break;
    case 64:
        r.icon = MsgIcon::Information;
        break;
    default:
        r.icon = MsgIcon::None;
        break;
    }
    const int count = static_cast<int>(answersOf(r.buttons).size());
    // The default is clamped to the last button of the set: style 512 with OK alone gives (512 >>
    // 8) & 3 = 2, then min(2, 0) = 0.
    r.defaultButton = std::min((style >> 8) & 3, count - 1);
    return r;
}

QString qtFileFilter(const QString& classicFilter) {
    // Parts pair up as description and patterns: "A|*.a|B" gives "A (*.a)", then "B" with no
    // patterns, shown as "B (*)".
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        // Skips empty pairs, such as the one a trailing "|" leaves: "a|b|" ends in a lone empty
        // part.
        if (desc.isEmpty() && patterns.isEmpty()) continue;
        if (patterns.isEmpty()) patterns = QStringLiteral("*");
        // Semicolons become spaces, the separator Qt reads between patterns: "*.xls;*.xlsx"
        // becomes "*.xls *.xlsx".
        patterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; keep a description that
        // already shows them, else add them.
        const QString shown = QStringLiteral("(") + patterns + QStringLiteral(")");
        if (desc.endsWith(shown))
            out << desc;
        else if (desc.isEmpty())
            out << shown;
        else
            out << desc + QLatin1Char(' ') + shown;
    }
    return out.join(QStringLiteral(";;"));
}

MsgAnswer DialogService::message(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) {
    MessageRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = title;
    return message(r);
}

MsgAnswer DialogService::msgBox(const QString& text, int style, const QString& title) {
    return message(messageFromStyle(text, style, title));
}

namespace {
// Not owned; null means the Qt service from qtDialogs().
DialogService* installed = nullptr;

// The function-local static is made on the first call and lives to the end of the program.
DialogService& qtDialogs() {
    static QtDialogService service;
    return service;
}
} // namespace

DialogService& dialogs() {
    return installed ? *installed : qtDialogs();
}

void setDialogs(DialogService* service) {
    installed = service;
}

// Remembers whatever was installed, null included, so the destructor puts back exactly that.
ScopedDialogs::ScopedDialogs(DialogService& service) : previous_(installed) {
    installed = &service;
}

ScopedDialogs::~ScopedDialogs() {
    installed = previous_;
}

} // namespace platform
