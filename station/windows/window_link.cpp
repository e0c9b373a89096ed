#include "station/windows/window_link.h"

#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>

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

PlainBevel::PlainBevel(QWidget& form) : QObject(&form), form_(form) {
    form.installEventFilter(this);
}

void PlainBevel::draw(QWidget* control, int width, int style) {
    if (!control) return;
    const int distance = width + 1;
    for (const Ring& r : rings_)
        if (r.control == control && r.distance == distance && r.style == style) return;
    rings_.push_back({control, distance, style});
    form_.update();
}

bool PlainBevel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &form_ || event->type() != QEvent::Paint) return false;
    QPainter p(&form_);
    const QColor light(Qt::white), dark(Qt::darkGray), flat(Qt::gray);
    for (const Ring& r : rings_) {
        if (!r.control || !r.control->isVisible()) continue;
        QRect g = r.control->geometry();
        // Rings are drawn round controls that sit on the form itself or on one of its panels.
        g.moveTopLeft(r.control->parentWidget()->mapTo(&form_, g.topLeft()));
        const QRect ring = g.adjusted(-r.distance, -r.distance, r.distance - 1, r.distance - 1);
        const bool sunken = r.style == Sunken || r.style == SunkenRaised;
        const QColor topLeft = r.style == Flat ? flat : sunken ? dark : light;
        const QColor bottomRight = r.style == Flat ? flat : sunken ? light : dark;
        p.setPen(topLeft);
        p.drawLine(ring.topLeft(), ring.topRight());
        p.drawLine(ring.topLeft(), ring.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(ring.bottomLeft(), ring.bottomRight());
        p.drawLine(ring.topRight(), ring.bottomRight());
    }
    return false;
}

} // namespace station
