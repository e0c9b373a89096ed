/*
 * Helpers shared by the parameter and load-unit windows: combo box indexes, the outcome suffix of
 * an exchange, and the error traps that wrap an exchange step. CloseGuard counts running handlers
 * through Running objects. deferClose records a close asked for meanwhile, and the last Running to
 * end performs it.
 */
#include "station/windows/window_link.h"

#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QWidget>

namespace station {

int listIndex(const QComboBox* box) {
    if (!box->isEditable()) return box->currentIndex();
    // An editable box reports the exact match of its typed text, or -1 when no item matches.
    return box->findText(box->currentText(), Qt::MatchExactly);
}

void setListIndex(QComboBox* box, int index) {
    if (index < -1 || index >= box->count()) platform::raise(380);
    box->setCurrentIndex(index);
    // At -1 an editable box also clears its edit text, so no stale typed text stays behind.
    if (index < 0 && box->isEditable()) box->setEditText(QString());
}

QString outcomeTail(qint16 state) {
    switch (state) {
    case kCommGood:
        return QStringLiteral(",Success!");
    case kCommNoReply:
        return QStringLiteral(",Timeout!");
    default:
        // Every state other than good or no reply, including waiting, reads as failed.
        return QStringLiteral(",Failed!");
    }
}

bool runUnderLinkLockShowingError(Exchange& exchange, const std::function<void()>& body) {
    return runShowingErrorClosingPort(exchange, [&] {
        // The lock lives inside the body, so it is released as the step ends or unwinds, before
        // the trap shows the error.
        LinkLock lock;
        body();
    });
}

bool runShowingErrorClosingPort(Exchange& exchange, const std::function<void()>& body) {
    return runClosingPortOnError(
        exchange, body, [](const std::exception& e) { platform::dialogs().message(platform::errorText(e)); });
}

CloseGuard::Running::Running(CloseGuard& guard) : guard_(guard) {
    ++guard_.depth_;
}

CloseGuard::Running::~Running() {
    // Nested handlers only count down. Only the outermost one, with a close pending, clears the
    // flag and closes.
    if (--guard_.depth_ > 0 || !guard_.closePending_) return;
    guard_.closePending_ = false;
    // Nothing of the handler runs after this: a window deleted on close goes
    // once events run again.
    guard_.window_.close();
}

bool CloseGuard::deferClose() {
    if (depth_ == 0) return false;
    closePending_ = true;
    return true;
}

} // namespace station
