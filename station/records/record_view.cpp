// The record view: puts the stored record that search_rs stands on back on screen
// and redraws its transient curves, waveforms and harmonic tables.
#include "station/main/curve_sheets.h"
#include "station/main/frm_main.h"
#include "station/main/harmonics.h"
#include "station/records/record_controller.h"
#include "station/records/record_files.h"
#include "station/records/record_store.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"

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

// A field of the current row as box text; a field without a value is error 94.
QString fieldText(const platform::Recordset& rs, const char* name) {
    const QVariant v = rs.value(QString::fromLatin1(name));
    if (!v.isValid() || v.isNull()) platform::raise(94);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return platform::doubleToText(v.toDouble());
    default:
        return v.toString();
    }
}

float strictSingle(const QString& text) {
    const std::optional<double> v = strictNumber(text);
    if (!v) platform::raise(13);
    if (std::fabs(*v) > 3.402823466e38) platform::raise(6);
    return float(*v);
}

// One stored waveform sample; an empty or damaged one names its place.
std::int32_t waveformSample(platform::Workbook& ds, int row, int column) {
    const QString text = ds.text(row, column);
    try {
        return platform::clng(text);
    } catch (const platform::RuntimeError& e) {
        platform::raise(e.number(),
                        QStringLiteral("%1 waveform sample %2 is \"%3\" (%4)")
                            .arg(column == 7 ? QStringLiteral("voltage") : QStringLiteral("current"))
                            .arg(row)
                            .arg(text, e.description()));
    }
}

// The harmonic table of both books' current sheets without values, as New leaves it.
void blankHarmonicTable(platform::Workbook& curves, platform::Workbook& print) {
    for (platform::Workbook* b : {&curves, &print})
        for (int row = 15; row <= 24; ++row)
            for (int c = 5; c <= 8; ++c)
                b->setText(row, c, QString());
}

} // namespace

void RecordController::viewFailed(bool booksRead) {
    // The curve book can always be looked at; printing and Edit only for a record whose
    // two files were read whole: a partly read record must not be saved over the stored one.
    frm_.F1Book1[CurveBook]->setEnabled(true);
    frm_.mnuprn->menuAction()->setEnabled(booksRead);
    frm_.xpcmdbutton1[PrintCurveButton]->setEnabled(booksRead);
    frm_.iedit->setEnabled(booksRead);
    frm_.CurtButton2[EditTool]->setEnabled(booksRead);
    // The transient chart goes back to its own layout, so the next view or New can use it.
    platform::runSkippingError([&] { setTransientForm(*frm_.VtChart1[0]); });
}

bool RecordController::cx() {
    StationState& st = frm_.state();
    // A record from the store is read, not measured: no reading may write into it until
    // the user chooses Edit, which opens the tests again.
    stopCycle();
    setTestsOpen(frm_, false);
    setEditing(false);
    platform::Recordset& rs = st.search_rs;
    bool readingDataFile = false;
    bool booksRead = false; // the static book and the data store hold the record's files
    QString drawing;        // what the view was drawing, for the message of a failure there
    const auto view = [&] {
        shown_number = rs.value(QStringLiteral("bianhao")).toString();
        frm_.Text2[TypeBox]->setText(fieldText(rs, "xinghao"));
        frm_.Text2[NumberBox]->setText(fieldText(rs, "bianhao"));
        frm_.Text2[RatedVoltageBox]->setText(fieldText(rs, "ed_v"));
        frm_.Text2[RatedFrequencyBox]->setText(fieldText(rs, "ed_f"));
        st.rated_u = float(platform::val(frm_.Text2[RatedVoltageBox]->text()));
        st.rated_f = float(platform::val(frm_.Text2[RatedFrequencyBox]->text()));
        const std::array<const char*, 13> rest{
            "pt", "ct",     "yuandongji", "tiaosuqi", "fadianji",       "licifangshi",    "pf",
            "f2", "gwendu", "shidu",      "daqiyali", "celiangrenyuan", "jiandingrenyuan"};
        for (int k = 0; k < 13; ++k)
            frm_.Text2[std::size_t(PtBox + k)]->setText(fieldText(rs, rest[std::size_t(k)]));

        const QVariant riqi = rs.value(QStringLiteral("riqi"));
        const bool onePhase = riqi.isValid() && !riqi.isNull() && riqi.toString() == QStringLiteral("False");
        st.phase3 = onePhase ? 0 : -1;
        frm_.Combo6->setCurrentIndex(onePhase ? 1 : 0);
        // What the phase box's own handler does but load the blank static table: the
        // record's static book replaces it whole just below, and a record whose book
        // cannot be read gets the table on the way out.
        frm_.iedit->setEnabled(false);
        frm_.CurtButton2[EditTool]->setEnabled(false);

        const QString number = frm_.Text2[NumberBox]->text();
        frm_.book(StaticBook).readFile(recordFilePath(st.program_dir, RecordFile::Static, number));
        readingDataFile = true;
        frm_.book(DataStore).readFile(recordFilePath(st.program_dir, RecordFile::Data, number));
        readingDataFile = false;
        booksRead = true;

        drawing = QStringLiteral("The transient curves of the record can't be shown: ");
        redrawTransients();
        drawing = QStringLiteral("The waveforms and harmonics of the record can't be shown: ");
        redrawHarmonics();
        drawing = QStringLiteral("The record can't be shown: ");

        platform::Workbook& cb = frm_.book(CurveBook);
        setTransientForm(*frm_.VtChart1[0]);
        cb.setSheet(1);

        cb.setSetting(kViewNumberA, 2);
        cb.setSetting(kViewNumberB, 2);
        cb.setSetting(kViewFlagExtra, false);
        cb.setSetting(kViewFlag, false);
        st.rated_u = strictSingle(frm_.Text2[RatedVoltageBox]->text());
        st.rated_f = strictSingle(frm_.Text2[RatedFrequencyBox]->text());
        frm_.F1Book1[CurveBook]->setEnabled(true);
        frm_.mnuprn->menuAction()->setEnabled(true);
        frm_.mnubg->menuAction()->setEnabled(true);
        frm_.xpcmdbutton1[PrintCurveButton]->setEnabled(true);
        cb.setSheet(1);
        frm_.book(PrintBook).setSheet(1);
        frm_.iedit->setEnabled(true);
        frm_.CurtButton2[EditTool]->setEnabled(true);
        const QToolButton* search = frm_.CurtButton2[SearchTool];
        // 20 twips right of the Search button, at 15 twips a pixel as the whole bar is laid out.
        frm_.Combo4->move(search->x() + search->width() + 20 / 15, frm_.Combo4->y());
    };
    const auto failed = [&](const std::exception& e) {
        const QString why = platform::errorText(e);
        if (readingDataFile) {
            platform::dialogs().message(QStringLiteral("The diagram curves of the record can't be found!") +
                                        why);
        } else if (!booksRead) {
            platform::runShowingError([&] { load_static_template(frm_); });
            platform::dialogs().message(why);
        } else {
            // Both files are read whole: the static book keeps the record's own values and
            // the message names the part that could not be drawn.
            platform::dialogs().message(drawing + why);
        }
    };
    if (!platform::runShowingError(view, failed)) {
        viewFailed(booksRead);
        return false;
    }
    frm_.F1Book1[CurveBook]->setFocus();
    return true;
}

void RecordController::redrawTransients() {
    StationState& st = frm_.state();
    platform::Chart& curve = *frm_.VtChart1[0];
    platform::Workbook& cb = frm_.book(CurveBook);
    platform::Workbook& pb = frm_.book(PrintBook);
    platform::Workbook& ds = frm_.book(DataStore);
    const bool shade = frm_.iqxdw->isChecked();
    for (int i = 1; i <= 6; ++i) {
        cb.setSheet(i);
        const double R = platform::val(ds.text(210, i));
        const double T = platform::val(ds.text(211, i));
        const TransientBand band = transientBand(R, T, platform::doubleToText(R));
        double P = 0;
        for (int row = 1; row <= 205; ++row) {
            const QString value = ds.text(row, i);
            setTransientRow(curve, row, value, band);
            P = std::max(P, platform::val(value));
        }
        setTransientAxis([this] { frm_.chart_init(); }, curve, R, T, band.rated, P);
        // The removals are skip regions: a sheet without a picture goes on.
        placeTransientPictures(st, curve, cb, pb, shade, [](platform::Workbook& b) { removePictures(b, 1); });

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
    platform::Workbook& cb = frm_.book(CurveBook);
    platform::Workbook& pb = frm_.book(PrintBook);
    platform::Workbook& ds = frm_.book(DataStore);
    const bool shade = frm_.iqxdw->isChecked();

    QApplication::processEvents();
    // A record saved without a harmonic reading has no waveform samples at all: its
    // sheets show an empty waveform, no harmonics and no distortion, without an error.
    bool sampled = false;
    for (int k = 1; k <= 128 && !sampled; ++k)
        sampled = !ds.text(k, 7).isEmpty() || !ds.text(k, 8).isEmpty();
    if (!sampled) {
        h.fft_in.fill(0);
        h.harm_u.fill(0);
        h.harm_i.fill(0);
        h.thd_u = h.thd_i = 0;
    } else {
        for (int k = 0; k < 128; ++k) {
            h.fft_in[std::size_t(k)] = waveformSample(ds, k + 1, 7);
            h.fft_in[std::size_t(k + 128)] = waveformSample(ds, k + 1, 8);
        }
        fft_harmonics(h);
    }

    // The voltage sheet and the current sheet are written by the same steps.
    const auto writeSheet = [&](int column, const std::array<float, 40>& harmonics, bool voltage, float thd) {
        // The print book keeps the station title where a reading would put its own.
        drawHarmonicSheet(st, curve, bars, cb, pb, column, harmonics, st.report_title, shade);
        writeHarmonicTable(cb, pb, harmonics);
        cb.setText(13, 4, ds.text(206, column));
        pb.setText(13, 4, ds.text(206, column));
        if (!sampled) blankHarmonicTable(cb, pb);
        const QString line = distortionLine(voltage, thd);
        cb.setText(14, 1, line);
        pb.setText(14, 1, line);
    };

    setWaveformForm(curve);
    fillWaveform(curve, ds, h.fft_in, 0, 7);
    blankWaveformLabels(curve);
    writeSheet(7, h.harm_u, true, h.thd_u);

    fillWaveform(curve, ds, h.fft_in, 128, 8);
    writeSheet(8, h.harm_i, false, h.thd_i);
}

} // namespace station
