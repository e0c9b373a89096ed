#pragma once
// A data store as full as a record gets, shared by the record and memory benchmarks:
// six curves, two waveforms, the start-up wave record (30000 samples and five
// results) and two regulation curves.
#include "platform/workbook/workbook.h"

#include <QString>

#include <cmath>
#include <numbers>

namespace bench {

inline void fillFullDataStore(platform::Workbook& ds) {
    ds.setSheet(1);
    for (int i = 1; i <= 6; ++i) {
        const double R = (i == 3 || i == 6) ? 0 : (i == 2 || i == 5 ? 50 : 400);
        for (int r = 1; r <= 205; ++r)
            ds.setText(r, i,
                       QString::number(
                           R > 0 ? R * (1 + 0.05 * std::exp(-r / 30.0)) : 10 * std::exp(-r / 40.0), 'f', 2));
        ds.setText(206, i, QStringLiteral("A phase"));
        ds.setText(207, i, QStringLiteral("412.3V"));
        ds.setText(208, i, QStringLiteral("1.25s"));
        ds.setText(210, i, QString::number(R));
        ds.setText(211, i, QStringLiteral("0.1"));
    }
    for (int k = 1; k <= 128; ++k) {
        const double w = 2 * std::numbers::pi * (k - 1) / 128.0;
        ds.setText(k, 7, QString::number(std::lround(1000 * std::sin(w) + 50 * std::sin(3 * w))));
        ds.setText(k, 8, QString::number(std::lround(500 * std::sin(w) + 25 * std::sin(5 * w))));
    }
    for (int r = 1; r <= 30005; ++r)
        ds.setText(r, 9, QString::number(r % 997));
    for (int r = 1; r <= 200; ++r) {
        ds.setText(r, 10, QString::number(400 + r % 7));
        ds.setText(r, 11, QString::number(50 + (r % 3) * 0.1));
    }
}

} // namespace bench
