#pragma once
// Names for the main window's numbered parts: its four workbooks, its record
// boxes and the windows it opens through hooks.
#include <QString>

namespace station {

// The workbooks F1Book1(0..3), as book(n) and F1Book1[n] take them.
enum MainBook : int {
    CurveBook = 0,  // the eight curve sheets
    PrintBook = 1,  // behind the curve book; the sheet that gets printed
    DataStore = 2,  // hidden; the readers' raw results
    StaticBook = 3, // the static panel's book
};

// The record boxes Text2(0..16), by the record field each holds.
enum RecordBox : int {
    TypeBox = 0,
    NumberBox = 1, // the generator number
    RatedVoltageBox = 2,
    RatedFrequencyBox = 3,
    PtBox = 4,
    CtBox = 5,
    MotiveMotorBox = 6,
    RegulatingMachineBox = 7,
    GeneratorBox = 8,
    ExcitationWayBox = 9,
    PfBox = 10,
    F2Box = 11,
    TemperatureBox = 12,
    HumidityBox = 13,
    PressureBox = 14,
    TesterBox = 15,
    CheckerBox = 16, // the logged-in user
    RecordBoxCount = 17,
};

// The status bar's panels, numbered 1..6 as panelText and setPanelText take them.
enum StatusPanel : int {
    TitlePanel = 1,      // the station title
    AddressPanel = 2,    // "ADDR"
    SparePanel = 3,      // empty
    IndicationPanel = 4, // "indication"
    ExchangePanel = 5,   // the running exchange's text; a click shows the last reply
    ClockPanel = 6,      // the time of day
};

// The tool buttons CurtButton2(0..8): the tool bar, then "Other parameter...".
enum ToolButton : int {
    NewTool = 0,
    SaveTool = 1,
    EditTool = 2,
    SearchTool = 3,
    DelTool = 4,
    CancelTool = 5,
    PrintTool = 6,
    HelpTool = 7,
    OtherParameterTool = 8,
};

// The test buttons xpcmdbutton1(0..15), by their captions.
enum TestButton : int {
    StaticParametersButton = 0,
    WaveMotionDataButton = 1,
    WaveMotionButton = 2,
    SuddenIncreaseButton = 3,
    SuddenDecreaseButton = 4,
    HarmonicTestButton = 5,
    CallDataButton = 6,
    PrintCurveButton = 7,
    ReturnStaticButton = 8,
    AdjustVoltageButton = 9,
    AdjustFrequencyButton = 10,
    AdjustingDataButton = 11,
    FrequencyAdjustedButton = 12,
    VoltageModulationButton = 13,
    WaveRecordButton = 14,
    ExportButton = 15,
};

// The fixed reports of the Test report menu, as report_kind holds them.
enum ReportKind : int {
    RoundsTestReport = 0,
    Performance97Report = 1,
    FactoryRecordReport = 2,
    Performance90Report = 7,
};

// The other windows that the main window shows through a hook.
enum class FrmWindow {
    frm_bg,     // fixed test report
    frm_bg1,    // custom report
    frm_type,   // new report template
    frm_menu,   // report template list
    frm_chart1, // wave record curve
    frm_chart2, // voltage adjusting curve
    frm_chart3, // frequency adjusting curve
    frm_qt,     // instrument parameters
    frm_5172a,  // load and environment unit
};
inline constexpr int kFrmWindowCount = int(FrmWindow::frm_5172a) + 1;

// The window's name as messages show it, as the menu or button that opens it
// reads: "Other parameter...".
QString windowName(FrmWindow window);

} // namespace station
