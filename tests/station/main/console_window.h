#pragma once
// The main window as the console tests use it: offscreen, scripted dialogs, the
// link on the simulator's pty, the console and strip chart installed, the graph
// set up as the load step does, and a short reply time-out.
#include "support/sim_fixture.h"

#include "station/main/default_books.h"
#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/strip_chart.h"
#include "station/main/test_console.h"
#include "support/station_fixture.h"

#include <QComboBox>
#include <memory>

namespace testing_support {

struct ConsoleWindow {
    ScriptedDialogs scripted;
    platform::ScriptedDialogService& dialogs = scripted.service;
    station::StationState state;
    std::unique_ptr<station::frm_main> frm;

    // replyMs: the reply timer. Tests of a time-out pass a short one; for answered
    // exchanges it is far away, so a busy machine never turns a late reply into one.
    static constexpr int kAnsweredReplyMs = 60000;

    explicit ConsoleWindow(const SimFixture& sim, int replyMs = kAnsweredReplyMs) {
        frm = std::make_unique<station::frm_main>(state);
        frm->Combo1->setEditText(QStringLiteral("1"));
        frm->Combo2->setEditText(QString::number(sim.port()));
        frm->Combo3->setEditText(QString::number(sim.baud()));
        frm->exchange().Timer1().setInterval(replyMs);
        frm->Pego1->set(13, 9);
        frm->Pego1->set(14, 20000);
        frm->Pego1->set(40, 20);
        frm->Pego1->set(58, 1);
        frm->Pego1->set(61, 3);
        frm->Pego1->set(62, 1);
        frm->Pego1->set(63, 500);
        station::installTestConsole(*frm);
        frm->Picture1[1]->hide(); // a record is open: the working panel is in front
        frm->show();
    }
    ~ConsoleWindow() { frm->popup().unload(); }

    // The exchange now running waits for its time-out, as the test wants; the
    // ones after it are answered and get the far-away timer again.
    void timeOutOnce(int ms) {
        auto& timer = frm->exchange().Timer1();
        timer.setInterval(ms);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&timer, &platform::Timer::tick, &timer, [&timer, once] {
            QObject::disconnect(*once);
            timer.setInterval(kAnsweredReplyMs);
        });
    }

    void onePhase() {
        state.phase3 = 0;
        station::buildStaticBook(frm->book(3), false);
    }
    platform::Workbook& staticBook() { return frm->book(3); }
    station::StripChart& chart() { return *station::StripChart::of(*frm); }

    // Rows 1 to 14, columns 1 to 6 of a static sheet.
    QStringList cells(int sheet) {
        QStringList out;
        for (int r = 1; r <= 14; ++r)
            for (int c = 1; c <= 6; ++c)
                out << frm->book(3).textSRC(sheet, r, c);
        return out;
    }
};

} // namespace testing_support
