#pragma once
// A main window over a temporary program folder (database, staged templates, qx97)
// with the record controller attached and scripted dialogs.
#include "station/main/frm_main.h"
#include "station/records/record_controller.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "support/station_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtMath>

#include <functional>
#include <memory>

namespace station::test {

// A data store as the readers leave it: six transient curves (rated values per
// column, tolerance 0.1 for voltage and frequency), two waveforms with a third and
// a fifth harmonic, and their result texts. `seed` makes records tell apart.
inline void fillDataStore(platform::Workbook& ds, int seed = 0, double ratedU = 400, double ratedF = 50) {
    const std::array<double, 6> rated{ratedU, ratedF, 0, ratedU, ratedF, 0};
    const std::array<const char*, 6> extreme{"412.3V", "52.1Hz", "12.7A", "350V", "48Hz", "4.2A"};
    ds.setSheet(1);
    for (int i = 1; i <= 6; ++i) {
        const double R = rated[std::size_t(i - 1)];
        const double peak = R > 0 ? R : (i == 3 ? 12.7 : 4.2);
        for (int r = 1; r <= 205; ++r) {
            const double v = R > 0 ? R * (1 + 0.05 * std::exp(-r / 30.0)) : peak * std::exp(-(r - 1) / 40.0);
            ds.setText(r, i, QString::number(v, 'f', 2));
        }
        ds.setText(206, i, QStringLiteral("A phase"));
        ds.setText(207, i, QString::fromLatin1(extreme[std::size_t(i - 1)]));
        ds.setText(208, i, QStringLiteral("1.25s"));
        ds.setText(210, i, QString::number(R));
        ds.setText(211, i, R > 0 ? QStringLiteral("0.1") : QStringLiteral("0"));
    }
    for (int k = 1; k <= 128; ++k) {
        const double w = 2 * M_PI * (k - 1) / 128.0;
        ds.setText(k, 7, QString::number(qRound(1000 * std::sin(w) + (50 + seed) * std::sin(3 * w))));
        ds.setText(k, 8, QString::number(qRound(500 * std::sin(w) + 25 * std::sin(5 * w))));
    }
    ds.setText(206, 7, QStringLiteral("B phase"));
    ds.setText(206, 8, QStringLiteral("C phase"));
}

struct RecordWindow : testing_support::ScriptedDialogs, testing_support::MainWindowFixture {
    platform::ScriptedDialogService& dialogs = service;
    RecordController* rc = nullptr;

    RecordWindow()
        : MainWindowFixture(testing_support::WithDatabase | testing_support::WithBooks |
                            testing_support::WithRecordFiles) {
        frm->Form_Load();
        rc = RecordController::attach(*frm);
        dialogs.clear();
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    platform::Workbook& book(int i) { return frm->book(i); }

    // New, the boxes, a filled data store and a mark in the static book, then Save.
    void saveNew(const QString& number, int seed = 0, bool threePhase = true,
                 const std::function<void(platform::Workbook& dataStore)>& touch = {}) {
        state.phase3 = threePhase ? -1 : 0;
        rc->data_new();
        frm->Text2[0]->setText(QStringLiteral("T%1").arg(seed));
        frm->Text2[1]->setText(number);
        frm->Text2[15]->setText(QStringLiteral("tester%1").arg(seed));
        fillDataStore(book(2), seed);
        book(3).setTextSRC(1, 5, 2, QStringLiteral("static %1").arg(seed));
        if (touch) touch(book(2));
        rc->isave_Click();
    }
    // Search with an answer (no test button open, so no question first).
    void search(const QString& answer) {
        dialogs.queueInput(answer);
        rc->iserch_Click();
    }
};

} // namespace station::test
