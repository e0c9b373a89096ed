#include "station/main/reader_curves.h"

#include "station/main/curve_sheets.h"
#include "station/main/frame_conv.h"
#include "station/main/frm_main.h"

#include "platform/charts/chart.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <QAction>

#include <optional>

namespace station {

namespace reader_detail {

quint8 replyByte(const LinkBuffers& link, int k) {
    if (!link.rx_buf || k < 0 || k >= link.rx_buf->size()) platform::raise(9);
    return static_cast<quint8>(link.rx_buf->at(k));
}

qint16 runExchange(frm_main& frm, const QString& title, int cmd, int replyLength) {
    Exchange& ex = frm.exchange();
    const LinkSettings link = frm.linkSettings();
    ex.redimFrame(4);
    ex.setUpPort(link, 4, replyLength);
    frm.state().link.tx_buf = makeFrame(addressByte(link.address), commandByte(cmd));
    const QString exchangeTitle = QStringLiteral("Call ") + title;
    frm.setPanelText(5, exchangeTitle);
    ex.start(exchangeTitle);
    const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
    frm.setPanelText(5, waiting);
    frm.popup().setMessage(waiting);
    return ex.wait();
}

void reportOutcome(frm_main& frm, const QString& tail) {
    const QString text = frm.exchange().comm_label + tail;
    frm.setPanelText(5, text);
    frm.popup().setMessage(text);
    frm.popup().enableOk(true);
    frm.popup().startAutoClose();
}

void runReading(frm_main& frm, const QString& title, int cmd, int replyLength,
                const std::function<void()>& write, bool& written) {
    std::optional<LinkLock> lock;
    try {
        lock.emplace();
    } catch (const platform::RuntimeError& e) {
        // Refused: the running exchange keeps its port, reply timer and pop-up.
        frm.showError(e.description());
        return;
    }
    const qint16 state = runExchange(frm, title, cmd, replyLength);
    if (state == kCommGood) {
        write();
        reportOutcome(frm, QStringLiteral(",Success!"));
        written = true;
    } else {
        reportOutcome(frm, state == kCommNoReply ? QStringLiteral(",Timeout!") : QStringLiteral(",Failed!"));
    }
    frm.exchange().closePort();
}

void trapFailure(frm_main& frm, const QString& description, bool showPopup) {
    try {
        frm.popup().setMessage(description);
        frm.popup().enableOk(true);
        if (showPopup) frm.popup().showPopup();
    } catch (...) {
    }
    frm.exchange().abort();
}

} // namespace reader_detail

using namespace reader_detail;

namespace {

QString unitOfSheet(int n) {
    switch (n) {
    case 1:
    case 4:
        return QStringLiteral("V");
    case 2:
    case 5:
        return QStringLiteral("Hz");
    default:
        return QStringLiteral("A");
    }
}

int u16(const LinkBuffers& link, int high) {
    return 256 * replyByte(link, high) + replyByte(link, high + 1);
}

// The drawing object of the book's current sheet goes; a sheet without one is left alone.
void deleteCurvePicture(platform::Workbook& book) {
    const int id = book.firstPicture();
    if (id <= 0) return;
    book.selectPicture(id);
    book.clearSelection(1);
}

} // namespace

void qxjx_write(frm_main& frm, float rated, int divisor) {
    StationState& st = frm.state();
    const LinkBuffers& link = st.link;
    platform::Workbook& curves = frm.book(0);
    platform::Workbook& print = frm.book(1);
    platform::Workbook& store = frm.book(2);
    platform::Chart& chart = *frm.VtChart1[0];
    const QString label = frm.exchange().comm_label;

    // 5.
    st.curve_scale = float(platform::val(frame_single(link, 0, 412)));
    if (divisor == 100) st.curve_scale = 1.0f;
    if (divisor == 0) platform::raise(11);
    auto decoded = [&](int count) {
        return double(count) / double(divisor) * double(st.curve_scale) * double(st.curve_coef);
    };

    // 6.
    const QString treating = label + QStringLiteral("Treat with data,please wait!");
    frm.setPanelText(5, treating);
    frm.popup().setMessage(treating);

    const int n = curves.sheet();
    // 7.
    const QString phase = QString(QChar(replyByte(link, 3) + 65)) + QStringLiteral(" phase");
    curves.setText(13, 4, phase);
    // 8.
    curves.setText(13, 6, platform::doubleToText(decoded(u16(link, 410))));
    if (n >= 1 && n <= 6) {
        const QString back = curves.text(13, 6);
        curves.setText(13, 6,
                       platform::formatNumber(platform::val(back), QStringLiteral("######0.0##")) +
                           unitOfSheet(n));
    }
    // 9.
    const QString tolText = frame_single(link, 0, 4);
    const double tol = platform::val(tolText);
    // 10.
    const double t = u16(link, 408) / 1000.0;
    const double shown = t > 12 ? 0.0 : t;
    curves.setText(13, 8, platform::formatNumber(shown, QStringLiteral("#####0.0#")) + QStringLiteral("s"));
    if (n == 3 || n == 6) curves.setText(13, 8, QString());
    // 11.
    for (int c : {4, 6, 8})
        print.setText(13, c, curves.text(13, c));

    // 12.
    const QString ratedText = platform::singleToText(rated);
    const TransientBand band = transientBand(double(rated), tol, ratedText);
    double peak = 0;
    for (int i = 1; i <= 205; ++i) {
        const int sample = i < 201 ? i : 200;
        const double v = decoded(u16(link, 2 * sample + 6));
        const QString vText = platform::doubleToText(v);
        if (v > peak) peak = v;
        store.setText(i, n, vText);
        setTransientRow(chart, i, vText, band);
    }
    // 13.
    store.setText(206, n, curves.text(13, 4));
    store.setText(207, n, curves.text(13, 6));
    store.setText(208, n, curves.text(13, 8));
    store.setText(210, n, ratedText);
    store.setText(211, n, tolText);

    // 14-17.
    setTransientAxis(frm, chart, double(rated), tol, ratedText, peak);
    // 18-20.
    placeTransientPictures(st, chart, curves, print, frm.iqxdw->isChecked(), deleteCurvePicture);
}

bool qxjx_data(frm_main& frm, const QString& title, int cmd, float rated, int divisor) {
    bool result = false;
    try {
        runReading(
            frm, title, cmd, 417, [&] { qxjx_write(frm, rated, divisor); }, result);
    } catch (const platform::RuntimeError& e) {
        // Shown again so the operator reads the failure; the caller leaves it up.
        trapFailure(frm, e.description(), true);
        return false;
    } catch (const std::exception& e) {
        trapFailure(frm, QString::fromLocal8Bit(e.what()), true);
        return false;
    }
    return result;
}

} // namespace station
