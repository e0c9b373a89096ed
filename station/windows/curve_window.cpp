/*
 * Holds what the curve windows share. The pop-up reporter passes exchange progress on to the wait
 * pop-up. CurveWindow owns an exchange on its own port, sets up the graph control and its one-row
 * readout table, fills that table from the cursor position and prints the graph picture through a
 * sheet of its workbook. setUpGraph stores the style that setUpTable and cursorReadout later read,
 * so it must run before them. A stop click goes through the close guard and the link lock before
 * it reaches the subclass's stopRecording.
 */
#include "station/windows/curve_window.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"
#include "station/main/frm_press.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace station {

using G = platform::GraphControl;

void PopupReporter::setPopupMessage(const QString& text) {
    popup_.setMessage(text);
}
void PopupReporter::enablePopupOk() {
    popup_.enableOk(true);
}
void PopupReporter::startPopupAutoClose() {
    popup_.startAutoClose();
}
// The interval and text are kept so that startCountdown, called later, starts the countdown with
// them; only the panel and its text appear now.
void PopupReporter::showCountdown(int intervalMs, const QString& text) {
    pendingInterval_ = intervalMs;
    pendingText_ = text;
    popup_.showCountdownPanel();
    popup_.setCountdownText(text);
}
void PopupReporter::startCountdown() {
    popup_.startCountdown(pendingInterval_, pendingText_);
}
void PopupReporter::hidePopup() {
    popup_.hidePopup();
}
void PopupReporter::setPopupTag(const QString& tag) {
    popup_.setTag(tag);
}
void PopupReporter::showError(const QString& description) {
    platform::dialogs().message(description);
}

namespace {
// The reply timeout of each curve window's exchange.
constexpr int kReplyTimerMs = 2000;
constexpr int kTableColumns = 7;
// Widths of the seven table columns; column 1 gets 2 instead of 4 in the voltage window.
constexpr int kColumnWidths[kTableColumns] = {2, 4, 7, 4, 7, 4, 7};
// The readout cells the cursor fills; columns 1, 3 and 5 hold their captions.
enum TableCell { YCell = 2, TimeCell = 4, ValueCell = 6 };
// Eight spaces clear a readout cell while the cursor lies outside the readable range.
const QString kBlankCell = QStringLiteral("        ");
} // namespace

CurveWindow::CurveWindow(ReaderHost& main, FrmPress& popup, ChartWindow which,
                         std::unique_ptr<platform::ByteTransport> transport, QWidget* parent)
    : CloseGuardedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::MSWindowsFixedSizeDialogHint),
      main_(main), popup_(popup), reporter_(popup), which_(which),
      exchange_(std::make_unique<Exchange>(main.state().link, kReplyTimerMs, std::move(transport))) {
    setModal(false);
    // The default preview opens the workbook's print preview with this window as its parent.
    preview = [this](platform::Workbook& book) { book.printPreview(this); };
}

CurveWindow::~CurveWindow() {
    // The exchange is aborted before the window, and the exchange it owns, are destroyed.
    exchange_->abort();
}

void CurveWindow::setUpPort() {
    const LinkSettings boxes = main_.linkSettings();
    auto& port = exchange_->MSComm1();
    // The port is closed first and stays closed here; only its number and line settings change.
    exchange_->closePort();
    port.setCommPort(platform::cint(boxes.port));
    port.setSettings(lineSettingsText(boxes.baud));
}

void CurveWindow::setUpGraph(const CurveGraphStyle& style) {
    style_ = style;
    G& g = *Pego1;
    QVariantList none;
    g.invoke(G::SetUpDrawingAgain, none);
    g.invoke(G::SetUpDrawing, none);
    g.set(G::BufferedDrawing, true);
    g.set(G::BufferedDrawing, true);
    g.set(G::Title, style.title);
    g.set(G::CursorPromptStyle, 1);
    g.set(G::Subtitle, QString());
    g.set(G::XAxisLabel, QString());
    g.set(G::YAxisLabel, QString());
    g.set(G::Shadows, false);
    g.set(G::PlottingMethod, 0);
    g.set(G::FontSizeStep, 3);
    g.set(G::MouseMoveEvents, true);
    g.set(G::LegendStyle, 3);
    g.set(G::ZoomStyle, 1);
    if (style.voltageOrder) g.set(G::YGridDensity, 1);
    g.set(G::SubsetColour, 0, rgb(198, 0, 0));
    g.set(G::SubsetLineWidth, 0, 0);
    g.set(G::SubsetLineType, 0, 3);
    g.set(G::PointMarkers, false);
    g.set(G::HorizontalScrollBar, true);
    g.set(G::YLabelFormat, QStringLiteral("|.0|"));
    g.set(G::FixedFontSizes, true);
    g.set(G::FontScale, 7);
    g.set(G::CursorYPrompt, true);
    g.set(G::CursorXPrompt, true);
    g.set(G::CursorShape, 1);
    g.set(G::YTickDensity, 8);
    g.set(G::DrawingEngine, 1);
    for (int id : {G::HorizontalGrid, G::VerticalGrid, G::ShowLegend, G::XAxisOnWholePoints})
        g.set(id, true);
    g.set(G::GridLineStyle, 0);
    // The regulation settings go before Subsets and Points in the voltage window and after them in
    // the others; keep this order.
    if (style.regulation && style.voltageOrder) {
        g.set(G::SubsetPointType, 0, 20);
        g.set(G::XAxisStyle, 1);
    }
    g.set(G::Subsets, 1);
    g.set(G::Points, style.points);
    if (style.regulation && !style.voltageOrder) {
        g.set(G::SubsetPointType, 0, 20);
        g.set(G::XAxisStyle, 1);
    }
}

void CurveWindow::setUpTable() {
    G& g = *Pego1;
    g.set(G::TableSelect, 0);
    g.set(G::TableRows, 1);
    g.set(G::TableColumns, kTableColumns);
    g.set(G::TableCellType, 0, 0, 6);
    g.set(G::TableCellColour, 0, 0, rgb(198, 0, 0));
    g.set(G::TableCellText, 0, 1, QStringLiteral("Y:"));
    g.set(G::TableCellText, 0, 3, QStringLiteral("Time:"));
    g.set(G::TableCellText, 0, 5, QStringLiteral("Value:"));
    // Column 1 follows style_.voltageOrder, so setUpGraph must have stored the style before this
    // runs.
    for (int c = 0; c < kTableColumns; ++c)
        g.set(G::TableColumnWidth, c, c == 1 && style_.voltageOrder ? 2 : kColumnWidths[c]);
    g.set(G::ShowTable, true);
    g.set(G::TableWidth, 100);
    g.set(G::TableTextSize, 1);
    g.set(G::TableBackColour, rgb(55, 155, 198));
    g.set(G::TableBorder, 3);
    g.set(G::TablePosition, 5);
    g.set(G::ShowAnnotations, true);
}

void CurveWindow::designPrintSheet(std::initializer_list<std::pair<int, int>> textColumns) {
    constexpr int kColumns = 15;
    // 15 columns of 1460 give a sheet 21900 wide.
    constexpr int kSheetWidth = kColumns * 1460; // about 600 pixels
    constexpr int kRowHeight = 150; // 10 pixels: the rows are half as high as the columns are wide
    F1Book1.setSheet(1);
    int given = 0;
    for (const auto& [column, width] : textColumns)
        given += width;
    // The given widths are taken off first and the rest is shared by the other columns: for {(2,
    // 2000), (4, 2500)}, (21900 - 4500) / 13 = 1338 each; with no given columns each gets 1460.
    const int other = (kSheetWidth - given) / (kColumns - int(textColumns.size()));
    for (int c = 1; c <= kColumns; ++c)
        F1Book1.setColumnWidth(c, other);
    // The given widths are set after the shared ones and so overwrite them.
    for (const auto& [column, width] : textColumns)
        F1Book1.setColumnWidth(column, width);
    for (int r = 1; r <= 30; ++r)
        F1Book1.setRowHeight(r, kRowHeight);
}

void CurveWindow::applyUserOptions() {
    if (!main_.state().cur_user_is_master) {
        Pego1->set(G::BoxZoomOption, false);
        Pego1->set(G::WheelZoomOption, false);
    }
}

void CurveWindow::cursorReadout() {
    try {
        G& g = *Pego1;
        // MousePosition fills the two pixel coordinates, which PixelToGraph takes in slots 1 and
        // 2; it returns graph x and y in slots 3 and 4.
        QVariantList mouse{0, 0};
        g.invoke(G::MousePosition, mouse);
        QVariantList coords{0, mouse[0], mouse[1], 0.0, 0.0, 0, 0, 0};
        g.invoke(G::PixelToGraph, coords);
        const double x = coords[3].toDouble();
        const double y = coords[4].toDouble();
        const double fx = std::floor(x);
        // Graph points are numbered from 1 on the x axis and from 0 in the data, hence the minus
        // one. For example, x = 5.3 gives point 4. The range check keeps the int conversion in
        // bounds, and anything outside it gives -1.
        cursor_point = fx > -2e9 && fx < 2e9 ? int(fx) - 1 : -1;
        g.set(G::TableSelect, 0);
        if (x < style_.firstReadable || x > style_.lastReadable) {
            for (int c : {YCell, TimeCell, ValueCell})
                g.set(G::TableCellText, 0, c, kBlankCell);
        } else {
            const int i = cursor_point;
            // The time cell shows the numeric value of the point's label text.
            const double t = platform::val(g.get(G::PointLabel, i).toString());
            const float y0 = g.get(G::PointValue, 0, i).toFloat();
            // Past the last point there is nothing to lean towards: its own value.
            const float y1 = i + 1 < g.pointCount() ? g.get(G::PointValue, 0, i + 1).toFloat() : y0;
            // Linear interpolation by the fraction of x past the point: at x = 5.3, with y0 = 10
            // and y1 = 20, the value is 10 + 10 * 0.3 = 13.
            const float v = y0 + (y1 - y0) * float((x - 1) - i);
            g.set(G::TableCellText, 0, YCell, platform::formatNumber(y, style_.valuePattern));
            g.set(G::TableCellText, 0, TimeCell, platform::formatNumber(t, style_.timePattern));
            g.set(G::TableCellText, 0, ValueCell, platform::formatSingle(v, style_.valuePattern));
        }
        // Only the table is redrawn, not the whole graph.
        QVariantList table{0};
        g.invoke(G::RedrawTable, table);
    } catch (const platform::RuntimeError&) {
        // A readout that cannot be shown leaves the cells as they were.
    }
}

void CurveWindow::printGraph(const QString& area) {
    // The 800 by 400 picture covers columns 0 to 15 and rows 0 to 30, the grid that
    // designPrintSheet sizes.
    const QByteArray svg = Pego1->copyPicture(800, 400);
    F1Book1.setSheet(1);
    F1Book1.placeSvgPicture(0, 0, 15, 30, svg);
    F1Book1.setSetting(80, true);
    F1Book1.setPrintHeader(QString());
    F1Book1.setPrintFooter(QString());
    F1Book1.setPrintArea(area);
    // The preview comes last, after the picture, the header and footer and the print area are in
    // place.
    preview(F1Book1);
}

bool CurveWindow::stopRecord() {
    // Running is held for the whole stop, so a close waits until the stop and its messages have
    // ended.
    CloseGuard::Running running(closeGuard_);
    if (refusedWhileLinkBusy()) return false;
    return stopRecording();
}

bool CurveWindow::refusedWhileLinkBusy() {
    // A lock held by any exchange in the program refuses the click before anything is sent.
    if (!LinkLock::held()) return false;
    platform::dialogs().message(LinkLock::busyText());
    return true;
}

} // namespace station
