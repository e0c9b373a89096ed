#pragma once
// The fills of the two performance reports (97 and 90): header cells from the record
// boxes, the nine load steps copied from the static book, extremes and summaries, and
// the transient results of the curve book.
#include "station/main/frm_main_ids.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <array>

namespace platform {
class Workbook;
}

namespace station {

// What a fill reads, taken when it runs. rated_u and rated_f are the shared values: the
// 90 report's regulation writes its fallbacks 220 and 50 into them.
struct ReportSources {
    std::array<QString, RecordBoxCount> boxes;
    QString report_title;
    const platform::Workbook* static_book = nullptr;
    const platform::Workbook* curve_book = nullptr;
    float thd_u = 0.0f;
    float* rated_u = nullptr;
    float* rated_f = nullptr;
    qint16 phase3 = -1;
    QDateTime now;
};

// Regulation in percent of load step index (0-8) of the 90 report's table; quantity 1
// voltage, 2 frequency, any other 0.
float Cal_TiaoZhengLv(const platform::Workbook& report, int quantity, int index, ReportSources& src);

// Fluctuation in percent: (max - min) * 100 / (max + min), 0 when max is not above min.
float bodonglv(float min, float max);

void fill97(platform::Workbook& report, ReportSources& src);
void fill90(platform::Workbook& report, ReportSources& src);

} // namespace station
