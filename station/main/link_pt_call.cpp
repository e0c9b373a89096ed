#include "station/main/link_pt_call.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

#include <QtEndian>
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
        exchange.buffers().tx_buf = makeFrame(addressByte(link.address), 0x4A);
        exchange.start(QStringLiteral("Call PT、CT"));
        QString result = QStringLiteral("cancel");
        if (exchange.wait() == kCommGood) {
            const QByteArray& reply = *exchange.buffers().rx_buf;
            if (reply.size() < 32) platform::raise(9);
            // Read as every reply single is read: through its seven-digit text.
            const float raw = qFromLittleEndian<float>(reply.constData() + 3);
            pt_ratio =
                std::isfinite(raw) ? static_cast<float>(platform::val(platform::singleToText(raw))) : raw;
            if (rec_base) *rec_base = static_cast<quint8>(reply[31]);
            result = QStringLiteral("ok");
        } else {
            pt_ratio = 0;
        }
        if (!(pt_ratio >= 0.1f)) pt_ratio = 1; // also catches a NaN from the instrument
        exchange.closePort();
        return result;
    } catch (...) {
        pt_ratio = 0;
        exchange.abort();
        return QStringLiteral("cancel");
    }
}

} // namespace station
