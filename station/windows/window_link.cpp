#include "station/windows/window_link.h"

#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QWidget>

namespace station {

int listIndex(const QComboBox* box) {
    if (!box->isEditable()) return box->currentIndex();
    return box->findText(box->currentText(), Qt::MatchExactly);
}

void setListIndex(QComboBox* box, int index) {
    if (index < -1 || index >= box->count()) platform::raise(380);
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable()) box->setEditText(QString());
}

QString outcomeTail(qint16 state) {
    switch (state) {
    case kCommGood:
        return QStringLiteral(",Success!");
    case kCommNoReply:
        return QStringLiteral(",Timeout!");
    default:
        return QStringLiteral(",Failed!");
    }
}

bool trappedExchange(Exchange& exchange, const std::function<void()>& body) {
    return trappedStep(exchange, [&] {
        LinkLock lock;
        body();
    });
}

bool trappedStep(Exchange& exchange, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const LinkBusy& e) {
        platform::dialogs().message(e.description());
    } catch (const platform::RuntimeError& e) {
        exchange.abort();
        platform::dialogs().message(e.description());
    } catch (const std::exception& e) {
        exchange.abort();
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

CloseGuard::Running::Running(CloseGuard& guard) : guard_(guard) {
    ++guard_.depth_;
}

CloseGuard::Running::~Running() {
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
