#include "station/windows/window_link.h"

#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>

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
    try {
        LinkLock lock;
        body();
        return true;
    } catch (const platform::RuntimeError& e) {
        exchange.abort();
        platform::dialogs().message(e.description());
    } catch (const std::exception& e) {
        exchange.abort();
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace station
