#include "station/main/reader_static.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "station/main/frame_conv.h"
#include "station/main/frm_main.h"

#include <QLineEdit>
#include <optional>

namespace station {

bool runReader(frm_main& frm, const ReaderRequest& request, const std::function<void()>& decode) {
    std::optional<LinkLock> lock;
    try {
        lock.emplace();
    } catch (const platform::RuntimeError& e) {
        // The running exchange keeps its port, timer and pop-up.
        frm.showError(e.description());
        return false;
    }
    Exchange& ex = frm.exchange();
    try {
        const LinkSettings link = frm.linkSettings();
        ex.redimFrame(4);
        ex.setUpPort(link, 4, request.replyLength);
        ex.buffers().tx_buf = makeFrame(addressByte(link.address), commandByte(request.command));
        frm.setPanelText(5, request.title);
        ex.start(request.title);
        const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
        frm.setPanelText(5, waiting);
        frm.popup().setMessage(waiting);
        const qint16 state = ex.wait();
        bool good = false;
        QString tail;
        if (state == kCommGood) {
            const QString treat = ex.comm_label + request.treatText;
            frm.setPanelText(5, treat);
            if (request.treatIntoCaption)
                frm.popup().setCaption(treat);
            else
                frm.popup().setMessage(treat);
            decode();
            good = true;
            tail = QStringLiteral(",Success!");
        } else {
            tail = state == kCommNoReply ? QStringLiteral(",Timeout!") : QStringLiteral(",Failed!");
        }
        frm.setPanelText(5, ex.comm_label + tail);
        frm.popup().setMessage(ex.comm_label + tail);
        frm.popup().enableOk(true);
        frm.popup().startAutoClose();
        ex.closePort();
        return good;
    } catch (const std::exception& e) {
        const auto* runtime = dynamic_cast<const platform::RuntimeError*>(&e);
        frm.popup().hidePopup();
        frm.showError(runtime ? runtime->description() : QString::fromLocal8Bit(e.what()));
        ex.abort();
        return false;
    }
}

std::optional<QString> loadTitle(frm_main& frm, int sheet, const QString& call) {
    try {
        return frm.book(3).sheetName(sheet) + QStringLiteral(" load,") + call;
    } catch (const platform::RuntimeError& e) {
        frm.popup().hidePopup();
        frm.showError(e.description());
        return std::nullopt;
    }
}

QString runningTimeText(double seconds) {
    const qint32 t = platform::clng(seconds);
    const QString h = platform::formatNumber(t / 3600, QStringLiteral("00"));
    const QString m = platform::formatNumber((t % 3600) / 60, QStringLiteral("00"));
    const QString s = platform::formatNumber((t % 3600) % 60, QStringLiteral("00"));
    return QStringLiteral("running:") + h + QLatin1Char('h') + m + QLatin1Char('m') + s + QLatin1Char('s');
}

bool jt_data(frm_main& frm, int sheet) {
    platform::Workbook& st = frm.book(3);
    const std::optional<QString> title = loadTitle(frm, sheet, QStringLiteral("Call static data"));
    if (!title) return false;
    const bool three = frm.state().phase3 == -1;
    const LinkBuffers& buffers = frm.state().link;
    auto value = [&](int k) { return platform::val(frame_single(buffers, k, 3)); };
    auto current = [](double i) {
        return platform::formatNumber(i,
                                      i > 2 ? QStringLiteral("######0.00") : QStringLiteral("######0.000"));
    };
    return runReader(frm, {*title, 0x99, 216, QStringLiteral("Treat with data,,please wait!"), false}, [&] {
        const QString volts = QStringLiteral("######0.0");
        st.setTextSRC(sheet, 1, 2, platform::formatNumber(value(0), volts));
        if (three) {
            st.setTextSRC(sheet, 1, 4, platform::formatNumber(value(1), volts));
            st.setTextSRC(sheet, 1, 6, platform::formatNumber(value(2), volts));
        }
        st.setTextSRC(sheet, 2, 2, current(value(4)));
        if (three) {
            st.setTextSRC(sheet, 2, 4, current(value(5)));
            st.setTextSRC(sheet, 2, 6, current(value(6)));
        }
        const double kw = value(three ? 11 : 8) / 1000.0;
        st.setTextSRC(sheet, 3, 2,
                      platform::formatNumber(kw, kw > 100 ? QStringLiteral("######0.0")
                                                          : QStringLiteral("######0.00")));
        st.setTextSRC(sheet, 3, 4,
                      platform::formatNumber(value(three ? 23 : 20), QStringLiteral("######0.000")));
        st.setTextSRC(sheet, 3, 6,
                      platform::formatNumber(value(three ? 27 : 24), QStringLiteral("######0.00")));
        frm.Text1->setText(runningTimeText(value(33)));
    });
}

} // namespace station
