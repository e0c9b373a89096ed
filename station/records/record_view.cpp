// The record view: puts the stored record that search_rs stands on back on screen
// and redraws its transient curves, waveforms and harmonic tables.
#include "station/main/frm_main.h"
#include "station/main/harmonics.h"
#include "station/records/record_controller.h"
#include "station/records/record_files.h"
#include "station/records/record_pictures.h"
#include "station/records/record_store.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace station {

namespace {

constexpr int kViewNumberA = 96;
constexpr int kViewNumberB = 109;
constexpr int kViewFlagExtra = 299;
constexpr int kViewFlag = platform::Workbook::kSettingEditing;

const QString kDistortionTail = QStringLiteral("%") + QString(44, u' ') + QStringLiteral("Unit:%");

// A field of the current row as box text; a field without a value is error 94.
QString fieldText(const platform::Recordset& rs, const char* name) {
    const QVariant v = rs.value(QString::fromLatin1(name));
    if (!v.isValid() || v.isNull()) platform::raise(94);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return platform::doubleToText(v.toDouble());
    default: return v.toString();
    }
}

float strictSingle(const QString& text) {
    const std::optional<double> v = strictNumber(text);
    if (!v) platform::raise(13);
    if (std::fabs(*v) > 3.402823466e38) platform::raise(6);
    return float(*v);
}

QString harmonicCell(int order, float value) {
    return QStringLiteral("%1:   ").arg(order, 2, 10, QLatin1Char('0')) +
           platform::formatNumber(double(value), QStringLiteral("######0.0#"));
}

} // namespace

void RecordController::viewFailed() {
    // A partly shown record must not be saved over the stored one.
    frm_.iedit->setEnabled(false);
    frm_.CurtButton2[2]->setEnabled(false);
    // The transient chart goes back to its own layout, so the next view or New can use it.
    try {
        platform::Chart& curve = *frm_.VtChart1[0];
        curve.setRowCount(205);
        curve.setScaleSwitch(1, false);
        curve.setScaleSwitch(0, false);
    } catch (const platform::RuntimeError&) {
    }
}

bool RecordController::cx() {
    StationState& st = frm_.state();
    platform::Recordset& rs = st.search_rs;
    bool readingDataFile = false;
    try {
        shown_number = rs.value(QStringLiteral("bianhao")).toString();
        frm_.Text2[0]->setText(fieldText(rs, "xinghao"));
        frm_.Text2[1]->setText(fieldText(rs, "bianhao"));
        frm_.Text2[2]->setText(fieldText(rs, "ed_v"));
        frm_.Text2[3]->setText(fieldText(rs, "ed_f"));
        st.rated_u = float(platform::val(frm_.Text2[2]->text()));
        st.rated_f = float(platform::val(frm_.Text2[3]->text()));
        const std::array<const char*, 13> rest{"pt",       "ct", "yuandongji", "tiaosuqi", "fadianji",
                                               "licifangshi", "pf", "f2",      "gwendu",   "shidu",
                                               "daqiyali", "celiangrenyuan", "jiandingrenyuan"};
        for (int k = 0; k < 13; ++k) frm_.Text2[std::size_t(4 + k)]->setText(fieldText(rs, rest[std::size_t(k)]));

        const QVariant riqi = rs.value(QStringLiteral("riqi"));
        const bool onePhase = riqi.isValid() && !riqi.isNull() && riqi.toString() == QStringLiteral("False");
        st.phase3 = onePhase ? 0 : -1;
        frm_.Combo6->setCurrentIndex(onePhase ? 1 : 0);
        Combo6_Click();

        const QString number = frm_.Text2[1]->text();
        frm_.book(3).readFile(recordFilePath(st.program_dir, RecordFile::Static, number));
        readingDataFile = true;
        frm_.book(2).readFile(recordFilePath(st.program_dir, RecordFile::Data, number));
        readingDataFile = false;

        redrawTransients();
        redrawHarmonics();

        platform::Chart& curve = *frm_.VtChart1[0];
        platform::Workbook& cb = frm_.book(0);
        curve.setRowCount(205);
        cb.setSheet(1);
        curve.setScaleSwitch(1, false);
        curve.setScaleSwitch(0, false);

        cb.setSetting(kViewNumberA, 2);
        cb.setSetting(kViewNumberB, 2);
        cb.setSetting(kViewFlagExtra, false);
        cb.setSetting(kViewFlag, false);
        st.rated_u = strictSingle(frm_.Text2[2]->text());
        st.rated_f = strictSingle(frm_.Text2[3]->text());
        frm_.F1Book1[0]->setEnabled(true);
        frm_.mnuprn->menuAction()->setEnabled(true);
        frm_.mnubg->menuAction()->setEnabled(true);
        frm_.xpcmdbutton1[7]->setEnabled(true);
        cb.setSheet(1);
        frm_.book(1).setSheet(1);
        frm_.iedit->setEnabled(true);
        frm_.CurtButton2[2]->setEnabled(true);
        const QToolButton* search = frm_.CurtButton2[3];
        frm_.Combo4->move(search->x() + search->width() + 20 / 15 + 1, frm_.Combo4->y());
    } catch (const platform::RuntimeError& e) {
        if (readingDataFile) {
            platform::dialogs().message(QStringLiteral("The diagram curves of the record can't be found!") +
                                        e.description());
        } else {
            try {
                load_static_template(frm_);
            } catch (const platform::RuntimeError& again) {
                platform::dialogs().message(again.description());
            }
            platform::dialogs().message(e.description());
        }
        viewFailed();
        return false;
    }
    frm_.F1Book1[0]->setFocus();
    return true;
}

void RecordController::redrawTransients() {
    StationState& st = frm_.state();
    platform::Chart& curve = *frm_.VtChart1[0];
    platform::Workbook& cb = frm_.book(0);
    platform::Workbook& pb = frm_.book(1);
    platform::Workbook& ds = frm_.book(2);
    const CellRect& r = st.pic_rect;
    const bool shade = frm_.iqxdw->isChecked();
    for (int i = 1; i <= 6; ++i) {
        cb.setSheet(i);
        const double R = platform::val(ds.text(210, i));
        const double T = platform::val(ds.text(211, i));
        const QString low = platform::doubleToText((1 - T) * R);
        const QString high = platform::doubleToText((1 + T) * R);
        const QString rated = platform::doubleToText(R);
        for (int row = 1; row <= 205; ++row) {
            curve.setRow(row);
            curve.setColumn(1);
            curve.setData(ds.text(row, i));
            curve.setColumn(2);
            curve.setData(low);
            curve.setColumn(3);
            curve.setData(high);
            curve.setColumn(4);
            curve.setData(rated);
        }
        curve.setValueAxisSwitch(false);
        curve.setValueAxisNumberSetting(5);
        QString labels[3];
        if (R > 0) {
            const double a = std::trunc(R * 0.65);
            const double b = std::trunc(R * 1.35);
            curve.setValueAxisMaximum(b + 10 - std::fmod(b, 10));
            curve.setValueAxisMinimum(a - std::fmod(a, 10));
            const QString percent = platform::doubleToText(100 * T);
            labels[0] = QStringLiteral("-") + percent + QStringLiteral("%");
            labels[1] = QStringLiteral("+") + percent + QStringLiteral("%");
            labels[2] = rated;
        } else {
            double P = 0;
            for (int row = 1; row <= 205; ++row) P = std::max(P, platform::val(ds.text(row, i)));
            curve.setValueAxisMaximum(P < 5 ? 5 : 1.5 * std::trunc(P));
            curve.setValueAxisMinimum(0);
        }
        for (int s = 0; s < 3; ++s) {
            curve.setColumn(2 + s);
            curve.setColumnLabel(labels[s]);
        }
        curve.setRow(205);
        if (curve.rowLabel() != QStringLiteral("12")) frm_.chart_init();

        removePictures(cb, 1);
        placeChartPicture(st, curve, cb, r.x1, r.y1, r.x2, r.y2);
        pb.setSheet(cb.sheet());
        removePictures(pb, 1);
        if (!shade) curve.setBackdropFillStyle(0);
        placeChartPicture(st, curve, pb, r.x1, r.y1 + 2, r.x2, r.y2);
        curve.setBackdropFillStyle(2);
        curve.setValueAxisLabelFormat(QStringLiteral("0"));

        for (platform::Workbook* b : {&cb, &pb}) {
            b->setTextSRC(i, 13, 4, ds.text(206, i));
            b->setTextSRC(i, 13, 6, ds.text(207, i));
            b->setTextSRC(i, 13, 8, ds.text(208, i));
        }
    }
    for (int s : {1, 2, 4, 5}) {
        const bool voltage = s == 1 || s == 4;
        const double x = platform::val(cb.textSRC(s, 13, 6));
        const double n = platform::val(platform::singleToText(voltage ? st.rated_u : st.rated_f));
        const double d = platform::divide((x - n) * 100, n);
        const QString text = (voltage ? QStringLiteral("δu%: ") : QStringLiteral("δf%: ")) +
                             platform::formatNumber(d, QStringLiteral("###0.0#")) + QStringLiteral("  ");
        cb.setTextSRC(s, 13, 2, text);
        pb.setTextSRC(s, 13, 2, cb.textSRC(s, 13, 2));
    }
}

void RecordController::redrawHarmonics() {
    StationState& st = frm_.state();
    Harmonics& h = st.harmonics;
    platform::Chart& curve = *frm_.VtChart1[0];
    platform::Chart& bars = *frm_.VtChart1[1];
    platform::Workbook& cb = frm_.book(0);
    platform::Workbook& pb = frm_.book(1);
    platform::Workbook& ds = frm_.book(2);
    const CellRect& r = st.pic_rect;
    const bool shade = frm_.iqxdw->isChecked();

    QApplication::processEvents();
    for (int k = 0; k < 128; ++k) {
        h.fft_in[std::size_t(k)] = platform::clng(ds.text(k + 1, 7));
        h.fft_in[std::size_t(k + 128)] = platform::clng(ds.text(k + 1, 8));
    }
    fft_harmonics(h);

    curve.setScaleSwitch(1, true);
    curve.setScaleSwitch(0, true);
    curve.setRowCount(128);
    curve.setValueAxisSwitch(true);

    auto wave = [&](int column, int offset) {
        for (int k = 1; k <= 128; ++k) {
            curve.setRow(k);
            curve.setColumn(1);
            curve.setData(QString::number(h.fft_in[std::size_t(offset + k - 1)]));
            ds.setText(k, column, curve.data());
            for (int c = 2; c <= 4; ++c) {
                curve.setColumn(c);
                curve.setData(QStringLiteral("0"));
            }
        }
    };
    auto pictures = [&](int sheet, const std::array<float, 40>& harm) {
        cb.setSheet(sheet);
        removePictures(cb, 2);
        bars.setColumn(1);
        for (int n = 1; n <= 40; ++n) {
            bars.setRow(n);
            bars.setData(platform::singleToText(harm[std::size_t(n - 1)]));
        }
        placeChartPicture(st, curve, cb, r.x1, r.y1, r.x2, r.y2);
        placeChartPicture(st, bars, cb, r.x1 - 1, r.y1 + 14, r.x2 - 4, r.y2 + 12);
        pb.setSheet(cb.sheet());
        removePictures(pb, 2);
        pb.setText(1, 5, QString());
        if (!shade) curve.setBackdropFillStyle(0);
        placeChartPicture(st, curve, pb, r.x1, r.y1 + 2, r.x2, r.y2);
        curve.setBackdropFillStyle(2);
        if (!shade) bars.setBackdropFillStyle(0);
        placeChartPicture(st, bars, pb, r.x1 - 1, r.y1 + 14, r.x2 - 4, r.y2 + 12);
        bars.setBackdropFillStyle(2);
    };
    auto texts = [&](int sheet, const std::array<float, 40>& harm, const QString& phase, const QString& line) {
        for (int row = 0; row < 10; ++row) {
            for (platform::Workbook* b : {&cb, &pb})
                for (int c = 0; c < 4; ++c) {
                    const int order = 4 * row + c + 1;
                    b->setTextSRC(sheet, 15 + row, 5 + c, harmonicCell(order, harm[std::size_t(order - 1)]));
                }
        }
        cb.setTextSRC(sheet, 13, 4, phase);
        pb.setTextSRC(sheet, 13, 4, phase);
        cb.setTextSRC(sheet, 14, 1, line);
        pb.setTextSRC(sheet, 14, 1, line);
    };

    wave(7, 0);
    curve.setColumn(2);
    curve.setColumnLabel(QStringLiteral(" "));
    curve.setColumn(3);
    curve.setColumnLabel(QStringLiteral(" "));
    pictures(7, h.harm_u);
    texts(7, h.harm_u, ds.text(206, 7),
          QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:") +
              platform::formatNumber(double(h.thd_u), QStringLiteral("######0.0#")) + kDistortionTail);

    wave(8, 128);
    pictures(8, h.harm_i);
    texts(8, h.harm_i, ds.text(206, 8),
          QStringLiteral("1--40 sub-current harmonic  current general harmonic:") +
              platform::formatNumber(double(h.thd_i), QStringLiteral("######0.0#")) + kDistortionTail);
}

} // namespace station
