#include "station/link/link_pt_call.h"

#include "station/link/frames.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

#include <bit>
#include <cmath>
#include <optional>

namespace station {

QString ptCall(Exchange& exchange, const LinkSettings& link, float& pt_ratio, quint8* rec_base) {
    std::optional<LinkLock> lock;
    try {
        lock.emplace();
    } catch (const platform::RuntimeError&) {
        pt_ratio = 0; // refused: the caller may ask again; the running exchange is left alone
        return QStringLiteral("cancel");
    }
    try {
        auto& port = exchange.MSComm1();
        port.setSThreshold(4);
        port.setRThreshold(36);
        exchange.redimFrame(4);
        // Port number and line settings as every instrument exchange takes them,
        // so a first call after start-up talks on the chosen port and baud rate.
        port.setCommPort(platform::cint(link.port));
        if (!port.portOpen()) port.setPortOpen(true);
        port.setSettings(lineSettingsText(link.baud));
        exchange.buffers().tx_buf =
            makeFrame(addressByte(link.address), frames::code(frames::Command::Parameters));
        exchange.start(QStringLiteral("Call PT、CT"));
        QString result = QStringLiteral("cancel");
        if (exchange.wait() == kCommGood) {
            // The call reads these two fields of the reply and no other.
            const QByteArray& reply = *exchange.buffers().rx_buf;
            const float raw = std::bit_cast<float>(frames::readRaw(reply, frames::parameters::kPtRatio));
            const quint8 model = quint8(frames::readRaw(reply, frames::parameters::kRecordModel));
            // Read as every reply single is read: through its seven-digit text.
            pt_ratio =
                std::isfinite(raw) ? static_cast<float>(platform::val(platform::singleToText(raw))) : raw;
            // A ratio below 0.1 (or not a finite number) from the instrument counts as 1.
            if (!(pt_ratio >= 0.1f) || !std::isfinite(pt_ratio)) pt_ratio = 1;
            if (rec_base) *rec_base = model;
            result = QStringLiteral("ok");
        } else {
            // Unknown, so the next reading asks the instrument again.
            pt_ratio = 0;
        }
        exchange.closePort();
        return result;
    } catch (...) {
        pt_ratio = 0;
        exchange.abort();
        return QStringLiteral("cancel");
    }
}

} // namespace station
