// The report window's exchanges with the instrument: the rounds test (start, stop,
// the one-second tick, the row writer, autosave and page prints) and the factory
// record call.
#include "station/reports/frm_bg.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/main/frm_main.h"
#include "station/reports/report_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QTimer>

#include <optional>

namespace station {

namespace {

const QString kStart = QStringLiteral("Rounds Test");
const QString kRestart = QStringLiteral("Rouds Test"); // the caption a stop leaves, as it stands
const QString kStop = QStringLiteral("Stop");
const QString kSuccess = QStringLiteral("Success");
const QString kTimeout = QStringLiteral(",Timeout!");
const QString kFailed = QStringLiteral(",Failed!");

// Everything below `row` goes: texts, formats and row headings. The book keeps cells past
// its last row, and an earlier test's rows there would be exported, saved with the
// template and shown again when a new test grows over them.
void dropRowsBelow(platform::Workbook& b, int row) {
    const platform::Sheet& sheet = b.data().sheets[std::size_t(b.sheet() - 1)];
    int used = std::max(b.lastRow(), platform::usedLastRow(sheet));
    for (auto it = sheet.rowHeadings.cbegin(); it != sheet.rowHeadings.cend(); ++it)
        used = std::max(used, it.key());
    if (used <= row) return;
    b.selectRange(row + 1, 1, used, platform::kMaxColumns);
    b.clearSelection(3);
    for (int r = row + 1; r <= used; ++r)
        b.setRowHeadingText(r, QString());
}

} // namespace

LinkSettings frm_bg::mainLink() const {
    return LinkSettings{main_.Combo1->currentText(), main_.Combo2->currentText(),
                        main_.Combo3->currentText()};
}

void frm_bg::showMessage(const QString& text) {
    ++own_dialogs_;
    platform::dialogs().message(text);
    --own_dialogs_;
}

void frm_bg::updateExchangeButtons() {
    // While an exchange waits only "Stop" stays usable: a start would begin a second one.
    xpcmdbutton5->setEnabled(!busy_ || xpcmdbutton5->Caption() == kStop);
}

void frm_bg::setPortNumber(int receiveThreshold) {
    platform::CommPort& port = exchange_->MSComm1();
    port.setCommPort(platform::cint(main_.Combo2->currentText()));
    port.setSThreshold(4);
    port.setRThreshold(receiveThreshold);
}

void frm_bg::openPort() {
    platform::CommPort& port = exchange_->MSComm1();
    if (!port.portOpen()) port.setPortOpen(true);
    port.setSettings(lineSettingsText(main_.Combo3->currentText()));
}

qint16 frm_bg::exchangeOnce(frames::Command command, const QString& title) {
    StationState& st = main_.state();
    st.link.tx_buf = makeFrame(wholeAddressByte(main_.Combo1->currentText()), frames::code(command));
    busy_ = true;
    updateExchangeButtons();
    struct Idle {
        frm_bg* w;
        ~Idle() {
            w->busy_ = false;
            w->updateExchangeButtons();
            // Closed while waiting: the window goes once the handler has returned.
            if (w->closing_) QTimer::singleShot(0, w, [w = w] { w->reject(); });
        }
    } idle{this};
    exchange_->start(title);
    return exchange_->wait();
}

// ---- rounds test ----

void frm_bg::roundsAcquire() {
    const qint16 state = exchangeOnce(frames::Command::StaticData, QStringLiteral("Rounds Test"));
    if (closing_) return; // the report goes with the window
    bg_result(state == kCommGood ? kSuccess : state == kCommNoReply ? kTimeout : kFailed);
}

void frm_bg::xpcmdbutton5_Click() {
    rounds_on_ = true;
    if (xpcmdbutton5->Caption() == kStop) {
        // A wait a tick has under way goes on and still writes its row.
        Text2->setEnabled(true);
        rounds_ticks_ = 0;
        xpcmdbutton5->setCaption(kRestart);
        rounds_on_ = false;
        Timer2->setEnabled(false);
        updateExchangeButtons();
        return;
    }
    rounds_ticks_ = 0;
    xpcmdbutton5->setCaption(kStop);
    Text2->setEnabled(false);
    runShowingErrorClosingPort([&] {
        LinkLock lock;
        setPortNumber(frames::static_data::kLength);
        platform::Workbook& b = book();
        if (Check1->isChecked()) {
            if (platform::val(Text1->text()) < 1) Text1->setText(QStringLiteral("1"));
            // The start number as a whole must be a number.
            bool ok = false;
            const double start = Text1->text().trimmed().toDouble(&ok);
            if (!ok) platform::raise(13);
            cur_row_ = platform::clng(start + 11);
        } else {
            cur_row_ = kRoundsFirstRow;
            dropRowsBelow(b, kRoundsTemplateLast);
            b.setLastRow(kRoundsTemplateLast);
            // The rows' texts go; their formats stay for the rows still to come.
            b.selectRange(kRoundsFirstRow, 1, kRoundsTemplateLast, 17);
            for (int r = kRoundsFirstRow; r <= kRoundsTemplateLast; ++r)
                for (int c = 1; c <= 17; ++c)
                    b.setText(r, c, QString());
            b.setActiveCell(1, 1);
            b.showActiveCell();
        }
        openPort();
        roundsAcquire();
        if (closing_) {
            exchange_->abort();
            return;
        }
        last_autosave_ = clock_();
        Timer2->setInterval(kRoundsTickMs);
        Timer2->setEnabled(true);
        exchange_->closePort();
    });
}

void frm_bg::Timer2_Timer() {
    if (!rounds_on_) {
        rounds_ticks_ = 0;
        return;
    }
    ++rounds_ticks_;
    // While this window's exchange waits or a print is laid out, a tick only counts.
    if (busy_ || printing_) return;
    if (!roundsTickDue(rounds_ticks_, Combo2->currentText())) return;
    // Another window's exchange holds the link: the due tick comes again next second.
    if (LinkLock::held()) return;
    rounds_ticks_ = 1;
    platform::runSkippingError([&] { autosave(); });
    {
        LinkLock lock;
        bool portReady = false;
        platform::runSkippingError([&] {
            setPortNumber(frames::static_data::kLength);
            openPort();
            portReady = true;
        });
        if (portReady)
            platform::runSkippingError([&] { roundsAcquire(); });
        else // nothing was sent: the wait ends as a missing reply
            platform::runSkippingError([&] { bg_result(kTimeout); });
        platform::runSkippingError([&] { exchange_->closePort(); });
    }
    if (closing_) return;
    platform::runSkippingError([&] { pageCheck(); });
}

void frm_bg::autosave() {
    const float now = clock_();
    // The clock starts again at midnight: a test running through it goes on saving.
    float elapsed = now - last_autosave_;
    if (elapsed < 0) elapsed += kSecondsPerDay;
    if (!(elapsed > kAutosaveSeconds)) return;
    last_autosave_ = now;
    book().writeFile(QDir(main_.state().program_dir).filePath(QStringLiteral("tmp.vts")),
                     platform::kFileWorkbook);
}

void frm_bg::bg_result(const QString& status) {
    platform::Workbook& b = book();
    // A good reply is decoded whole first; one that cannot be read is a failed reply.
    QString shown = status;
    std::optional<std::array<QString, 11>> values;
    if (status == kSuccess) {
        try {
            values = roundsValues(main_.state().link, main_.state().phase3 == -1);
        } catch (const platform::RuntimeError&) {
            shown = kFailed;
        }
    }
    if (cur_row_ > kRoundsTemplateLast) {
        // A row past the template's takes row 12's cell formats, without its texts.
        b.setLastRow(cur_row_);
        b.selectRange(kRoundsFirstRow, 1, kRoundsFirstRow, kRoundsColumns);
        b.copy();
        b.selectRange(cur_row_, 1, cur_row_, kRoundsColumns);
        b.pasteSpecial(2, 0);
        b.showActiveCell();
        b.setRowHeadingText(cur_row_, QStringLiteral(" "));
    }
    const QString number = QString::number(cur_row_ - (kRoundsFirstRow - 1));
    b.setText(cur_row_, 1, number);
    Text1->setText(number);
    if (values) {
        b.setText(cur_row_, 2, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        for (std::size_t k = 0; k < values->size(); ++k)
            b.setText(cur_row_, kRoundsColumnsTable[k].column, (*values)[k]);
    } else {
        // Without a good reply the row holds its number and status only, whatever it held.
        b.setText(cur_row_, 2, shown);
        for (const RoundsColumn& column : kRoundsColumnsTable)
            b.setText(cur_row_, column.column, QString());
    }
    ++cur_row_;
}

void frm_bg::pageCheck() {
    const int n = roundsRowsPerPage(Text2->text());
    if (!roundsPageFull(cur_row_, n) || !Check2->isChecked()) return;
    autoPrint(roundsPrintArea(cur_row_, n));
}

// ---- factory record call ----

void frm_bg::xpcmdbutton4_Click() {
    if (busy_) {
        // The button stays enabled while the window's exchange waits; a click then is refused.
        showMessage(LinkLock::busyText());
        return;
    }
    runShowingErrorClosingPort([&] {
        LinkLock lock;
        setPortNumber(frames::short_static::kLength);
        openPort();
        const qint16 state =
            exchangeOnce(frames::Command::ShortStaticData, QStringLiteral("Call static data"));
        if (closing_) {
            exchange_->abort();
            return;
        }
        if (state != kCommGood) {
            showMessage(exchange_->comm_label +
                        (state == kCommNoReply ? QStringLiteral("Timeout!") : QStringLiteral("Failed!")));
        } else {
            // The whole reply is read before the row is touched.
            const std::array<QString, 8> values = factoryValues(main_.state().link);
            const int position = Combo1->currentIndex();
            const int row = position + kFactoryFirstRow;
            platform::Workbook& b = book();
            b.setText(row, 1, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
            for (std::size_t k = 0; k < values.size(); ++k)
                b.setText(row, kFactoryColumnsTable[k].column, values[k]);
            if (position < kFactoryRows - 1) Combo1->setCurrentIndex(position + 1);
        }
        exchange_->closePort();
    });
}

void frm_bg::reject() {
    Timer2->setEnabled(false);
    rounds_on_ = false;
    if (busy_) {
        // The wait ends now, as a time-out; the handler returns before the window goes.
        closing_ = true;
        exchange_->Timer1().setEnabled(false);
        exchange_->comm_state = kCommNoReply;
        return;
    }
    exchange_->abort();
    QDialog::reject();
}

} // namespace station
