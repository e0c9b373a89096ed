#include "station/main/frm_main.h"
#include "station/main/logo.h"

#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/serial/byte_transport.h"
#include "platform/ui/dialog_service.h"
#include "station/main/default_books.h"
#include "station/main/harmonics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace station {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr const char* kCaptionPrefix = "test system of alternator";

QColor vbColour(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void setBackColour(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

void setBaseColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

// A Null where the settings row must hold a value.
QString requireText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) platform::raise(94);
    return v.toString();
}

bool requireBool(const QVariant& v) {
    if (v.isNull() || !v.isValid()) platform::raise(94);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok) return n != 0;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true")) return true;
    if (s == QLatin1String("false")) return false;
    platform::raise(13);
}

QLabel* makeLabel(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QComboBox* makeCombo(const QString& name, const QStringList& items, bool editable, QWidget* parent,
                     const QRect& geometry, const QString& accessible) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // Typed text stays in the box; the lists keep the entries they were built with.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setGeometry(geometry);
    c->setAccessibleName(accessible);
    return c;
}

} // namespace

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QString frm_main::captionFor(const QString& title) {
    return QString::fromLatin1(kCaptionPrefix) + QLatin1Char('[') + title + QLatin1Char(']');
}

frm_main::frm_main(StationState& state, FrmMainHooks hooks,
                   std::unique_ptr<platform::ByteTransport> transport, QWidget* parent)
    : QMainWindow(parent), state_(state), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("parameter"));
    setAccessibleName(QStringLiteral("frm_main"));
    resize(1017, 700);

    exchange_ = std::make_unique<Exchange>(state_.link, 6000, std::move(transport), this);
    Timer2 = new platform::Timer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));

    buildMenus();
    buildLayout();
    buildStatusBar();
    loadDefaultBooks();
    // Tall enough that the status bar does not cover the working panel's lower edge
    // while the window is not maximised.
    resize(1017, menuBar()->sizeHint().height() + Picture1[0]->geometry().bottom() + 1 +
                     statusBar()->sizeHint().height());
    lockRights();

    frm_press_ = new FrmPress(state_.popup, this, this);
}

frm_main::~frm_main() = default;

// ---------------------------------------------------------------- layout

void frm_main::buildMenus() {
    QMenuBar* bar = menuBar();
    auto action = [this](QWidget* menu, const QString& name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        menu->addAction(a);
        return a;
    };
    auto submenu = [](QWidget* owner, const QString& name, const QString& caption) {
        auto* m = new QMenu(caption, owner);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            bar->addMenu(m);
        else
            static_cast<QMenu*>(owner)->addMenu(m);
        return m;
    };

    mnulogin = action(bar, QStringLiteral("mnulogin"), QStringLiteral("Login"));
    connect(mnulogin, &QAction::triggered, this,
            [this] { runHook(hooks_.login, QStringLiteral("frmlogin")); });

    mnudata = submenu(bar, QStringLiteral("mnudata"), QStringLiteral("Data"));
    inew = action(mnudata, QStringLiteral("inew"), QStringLiteral("New"));
    isave = action(mnudata, QStringLiteral("isave"), QStringLiteral("Save"));
    iedit = action(mnudata, QStringLiteral("iedit"), QStringLiteral("Edit"));
    iserch = action(mnudata, QStringLiteral("iserch"), QStringLiteral("Search"));
    idel = action(mnudata, QStringLiteral("idel"), QStringLiteral("DEL"));
    icancel = action(mnudata, QStringLiteral("icancel"), QStringLiteral("Cancel"));
    for (QAction* a : {isave, iedit, idel, icancel})
        a->setEnabled(false);
    connect(inew, &QAction::triggered, this, [this] { runHook(hooks_.recordNew, QStringLiteral("New")); });
    connect(isave, &QAction::triggered, this, [this] { runHook(hooks_.recordSave, QStringLiteral("Save")); });
    connect(iedit, &QAction::triggered, this, [this] { runHook(hooks_.recordEdit, QStringLiteral("Edit")); });
    connect(iserch, &QAction::triggered, this,
            [this] { runHook(hooks_.recordSearch, QStringLiteral("Search")); });
    connect(idel, &QAction::triggered, this, [this] { runHook(hooks_.recordDelete, QStringLiteral("DEL")); });
    connect(icancel, &QAction::triggered, this,
            [this] { runHook(hooks_.recordCancel, QStringLiteral("Cancel")); });

    mnuprn = submenu(bar, QStringLiteral("mnuprn"), QStringLiteral("Print curve"));
    iqxsz = submenu(mnuprn, QStringLiteral("iqxsz"), QStringLiteral("Print setup"));
    iqxdw = action(iqxsz, QStringLiteral("iqxdw"), QStringLiteral("shade"));
    iqxdw->setCheckable(true);
    iqxym = submenu(iqxsz, QStringLiteral("iqxym"), QStringLiteral("page"));
    a4 = action(iqxym, QStringLiteral("a4"), QStringLiteral("A4"));
    a3 = action(iqxym, QStringLiteral("a3"), QStringLiteral("A3"));
    a4->setCheckable(true);
    a3->setCheckable(true);
    a4->setChecked(true);
    connect(a3, &QAction::triggered, this, [this] { a3_Click(); });
    connect(a4, &QAction::triggered, this, [this] { a4_Click(); });
    connect(iqxdw, &QAction::triggered, this, [this](bool checked) {
        // The mark changes only by the answer to the question.
        iqxdw->setChecked(!checked);
        iqxdw_Click();
    });
    iqx = submenu(mnuprn, QStringLiteral("iqx"), QStringLiteral("Print curve"));
    const std::array<std::pair<const char*, const char*>, 8> curves{{
        {"iaddv", "sudden increase voltage"},
        {"ijv", "sudden decrease voltage"},
        {"iaddi", "sudden increase current"},
        {"iji", "sudden decrease current"},
        {"iaddf", "sudden increase frequency"},
        {"ijf", "sudden decrease frequency"},
        {"ixbu", "voltage harmonic"},
        {"ixbi", "current harmonic"},
    }};
    std::array<QAction**, 8> curveMembers{&iaddv, &ijv, &iaddi, &iji, &iaddf, &ijf, &ixbu, &ixbi};
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const QString name = QString::fromLatin1(curves[k].first);
        *curveMembers[k] = action(iqx, name, QString::fromLatin1(curves[k].second));
        connect(*curveMembers[k], &QAction::triggered, this, [this, name] {
            if (hooks_.printCurve)
                trapped([&] { hooks_.printCurve(*this, name); });
            else
                notBuiltYet(QStringLiteral("curve printing"));
        });
        // voltage, current, frequency and harmonic entries stand in groups
        if (k == 1 || k == 3 || k == 5) iqx->addSeparator();
    }
    mnuprn->menuAction()->setEnabled(false);

    mnubg = submenu(bar, QStringLiteral("mnubg"), QStringLiteral("Test report"));
    ixjbg = action(mnubg, QStringLiteral("ixjbg"), QStringLiteral("rounds test"));
    ichu = action(mnubg, QStringLiteral("ichu"), QStringLiteral("Tesing record before leave the factory"));
    xn97 = action(mnubg, QStringLiteral("xn97"), QStringLiteral("performance report of generator set97"));
    xn90 = action(mnubg, QStringLiteral("xn90"), QStringLiteral("performance report of generator set90"));
    connect(ixjbg, &QAction::triggered, this, [this] { reportKind_Click(0); });
    connect(xn97, &QAction::triggered, this, [this] { reportKind_Click(1); });
    connect(ichu, &QAction::triggered, this, [this] { reportKind_Click(2); });
    connect(xn90, &QAction::triggered, this, [this] { reportKind_Click(7); });
    QAction* designSeparator = mnubg->addSeparator();
    designSeparator->setVisible(false);
    mnubb = submenu(mnubg, QStringLiteral("mnubb"), QStringLiteral("design report"));
    mnubbadd = action(mnubb, QStringLiteral("mnubbadd"), QStringLiteral("New"));
    mnubbgl = action(mnubb, QStringLiteral("mnubbgl"), QStringLiteral("model of report"));
    connect(mnubbadd, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_type"), true); });
    connect(mnubbgl, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_menu"), true); });
    mnuzdy = submenu(mnubg, QStringLiteral("mnuzdy"), QStringLiteral("define"));
    auto* entry0 = action(mnuzdy, QStringLiteral("izdy"), QStringLiteral("define1"));
    izdy.append(entry0);
    connect(entry0, &QAction::triggered, this, [this] { izdy_Click(0); });
    mnubb->menuAction()->setVisible(false);
    mnuzdy->menuAction()->setVisible(false);

    mnuzl = submenu(bar, QStringLiteral("mnuzl"), QString::fromUtf8(" Adjust、wave record "));
    mnulb = action(mnuzl, QStringLiteral("mnulb"), QStringLiteral("Wave"));
    mnuzdv = action(mnuzl, QStringLiteral("mnuzdv"), QStringLiteral("Adjusting voltage"));
    mnuzdf = action(mnuzl, QStringLiteral("mnuzdf"), QStringLiteral("Adjusting frequency"));
    connect(mnulb, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_chart1"), false); });
    connect(mnuzdv, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_chart2"), false); });
    connect(mnuzdf, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_chart3"), false); });

    mnumdb = submenu(bar, QStringLiteral("mnumdb"), QStringLiteral("Database"));
    mnuopt = action(mnumdb, QStringLiteral("mnuopt"), QStringLiteral("operator"));
    mnuzip = action(mnumdb, QStringLiteral("mnuzip"), QStringLiteral("compress"));
    mnurec = action(mnumdb, QStringLiteral("mnurec"), QStringLiteral("repair"));
    connect(mnuopt, &QAction::triggered, this,
            [this] { runHook(hooks_.userWindow, QStringLiteral("frm_operator")); });
    connect(mnuzip, &QAction::triggered, this,
            [this] { runHook(hooks_.compress, QStringLiteral("compress")); });
    connect(mnurec, &QAction::triggered, this, [this] { runHook(hooks_.repair, QStringLiteral("repair")); });

    mnukz = action(bar, QStringLiteral("mnukz"), QStringLiteral("  5172A control  "));
    connect(mnukz, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frm_5172a"), true); });

    mnuhlp = submenu(bar, QStringLiteral("mnuhlp"), QStringLiteral("Help"));
    bt = action(mnuhlp, QStringLiteral("bt"), QStringLiteral("Title"));
    mnuhelp = action(mnuhlp, QStringLiteral("mnuhelp"), QStringLiteral("help"));
    mnuabout = action(mnuhlp, QStringLiteral("mnuabout"), QStringLiteral("About"));
    connect(bt, &QAction::triggered, this, [this] { bt_Click(); });
    connect(mnuhelp, &QAction::triggered, this, [this] { mnuhelp_Click(); });
    connect(mnuabout, &QAction::triggered, this, [this] { mnuabout_Click(); });

    mnuexit = action(bar, QStringLiteral("mnuexit"), QStringLiteral("Exit"));
    connect(mnuexit, &QAction::triggered, this, [this] { mnuexit_Click(); });
}

void frm_main::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setBackColour(central, vbColour(0xC0C0C0));
    // Disabled texts stay readable on the grey panels.
    QPalette pal = central->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 96, 96));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(161, 161, 146));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    central->setPalette(pal);
    setCentralWidget(central);

    // Top bar: tool buttons, phase box and communication boxes.
    Picture1[2] = new QWidget(central);
    Picture1[2]->setObjectName(QStringLiteral("Picture1(2)"));
    Picture1[2]->setGeometry(twipsRect(0, 0, 15255, 435));
    QWidget* top = Picture1[2];
    const std::array<const char*, 9> tips{
        "New", "Save", "Edit", "Search", "DEL", "Cancel", "Print", "Help", "Other parameter..."};
    const std::array<QStyle::StandardPixmap, 8> icons{QStyle::SP_FileIcon,
                                                      QStyle::SP_DialogSaveButton,
                                                      QStyle::SP_FileDialogDetailedView,
                                                      QStyle::SP_FileDialogContentsView,
                                                      QStyle::SP_TrashIcon,
                                                      QStyle::SP_DialogCancelButton,
                                                      QStyle::SP_DriveFDIcon,
                                                      QStyle::SP_DialogHelpButton};
    // Placed New, Save, Edit, DEL, Cancel, Print, Help, Search from left to right.
    const std::array<int, 8> slot{0, 1, 2, 7, 3, 4, 5, 6};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(top);
        b->setObjectName(QStringLiteral("CurtButton2(%1)").arg(i));
        b->setToolTip(QString::fromLatin1(tips[i]));
        b->setAccessibleName(QString::fromLatin1(tips[i]));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setAutoRaise(true);
        b->setGeometry(twipsRect(360 * slot[i], 30, 375, 375));
        connect(b, &QToolButton::clicked, this, [this, i] { CurtButton2_Click(i); });
        CurtButton2[i] = b;
    }
    for (int i : {1, 2, 4, 5, 6})
        CurtButton2[i]->setEnabled(false);

    Combo4 = makeCombo(QStringLiteral("Combo4"), {}, false, top, twipsRect(3100, 60, 1500, 315),
                       QStringLiteral("Combo4"));
    Combo4->hide();
    makeLabel(QStringLiteral("Select:"), top, twipsRect(4800, 90, 700, 300));
    Combo6 =
        makeCombo(QStringLiteral("Combo6"), {QStringLiteral("three phase"), QStringLiteral("one   phase")},
                  false, top, twipsRect(5500, 60, 1700, 315), QStringLiteral("Select:"));
    makeLabel(QStringLiteral("ADDR:"), top, twipsRect(7500, 90, 700, 300));
    Combo1 = makeCombo(QStringLiteral("Combo1"),
                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5"), QStringLiteral("6")},
                       true, top, twipsRect(8200, 60, 900, 315), QStringLiteral("ADDR:"));
    makeLabel(QStringLiteral("Port:"), top, twipsRect(9400, 90, 600, 300));
    Combo2 = makeCombo(QStringLiteral("Combo2"),
                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                       true, top, twipsRect(10000, 60, 900, 315), QStringLiteral("Port:"));
    makeLabel(QStringLiteral("BPS:"), top, twipsRect(11200, 90, 600, 300));
    Combo3 = makeCombo(
        QStringLiteral("Combo3"),
        {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600")},
        true, top, twipsRect(11800, 60, 1300, 315), QStringLiteral("BPS:"));
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
    connect(Combo6, &QComboBox::activated, this, [this] { trapped([this] { Combo6_Click(); }); });

    // Working panel, and the start panel over it.
    Picture1[0] = new QWidget(central);
    Picture1[0]->setObjectName(QStringLiteral("Picture1(0)"));
    Picture1[0]->setGeometry(twipsRect(0, 435, 15255, 9800));
    setBackColour(Picture1[0], vbColour(0xC0C0C0));
    QWidget* work = Picture1[0];

    // Left test panel.
    xp_canvas1 = new QGroupBox(QStringLiteral("parameter"), work);
    xp_canvas1->setObjectName(QStringLiteral("xp_canvas1"));
    xp_canvas1->setGeometry(twipsRect(0, 0, 3375, 9735));
    makeLabel(QStringLiteral("Control test"), xp_canvas1, twipsRect(240, 300, 2800, 300));
    const std::array<const char*, 16> captions{"static parameters",
                                               "wave motion data",
                                               "Wave motion",
                                               "Sudden increase load",
                                               "Sudden decrease load",
                                               "Harmonic test",
                                               "Call data",
                                               "Print curve",
                                               "Return static",
                                               "Adjust of voltage",
                                               "Adjust of frequency",
                                               "Adjusting data",
                                               "Data of frequency adjusted",
                                               "voltage modulation ",
                                               "Wave record ",
                                               "Export"};
    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]));
        b->setObjectName(QStringLiteral("xpcmdbutton1(%1)").arg(i));
        b->setAccessibleName(QString::fromLatin1(captions[i]).trimmed());
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (hooks_.testButton)
                trapped([&] { hooks_.testButton(*this, i); });
            else
                notBuiltYet(QStringLiteral("test console"));
        });
        xpcmdbutton1[i] = b;
    }
    xpcmdbutton1[1]->setToolTip(
        QStringLiteral("Test recall of steady voltage diviation,range of steady frequency"));
    int y = 660;
    for (int i : {2, 3, 4, 5, 9, 10, 14, 8}) {
        xpcmdbutton1[i]->setParent(xp_canvas1);
        xpcmdbutton1[i]->setGeometry(twipsRect(240, y, 2880, 450));
        y += 540;
    }
    makeLabel(QStringLiteral("Dynamic data"), xp_canvas1, twipsRect(240, y + 60, 2800, 300));
    y += 420;
    Combo5 =
        makeCombo(QStringLiteral("Combo5"),
                  {QStringLiteral("sudden increase voltage"), QStringLiteral("sudden increase frequency"),
                   QStringLiteral("sudden increase current"), QStringLiteral("sudden decrease voltage"),
                   QStringLiteral("sudden decrease frequency"), QStringLiteral("sudden decrease current"),
                   QStringLiteral("  harmonic"), QStringLiteral("  Full curve")},
                  true, xp_canvas1, twipsRect(240, y, 2880, 315), QStringLiteral("Combo5"));
    Combo5->setEnabled(false);
    connect(Combo5, &QComboBox::activated, this, [this] { trapped([this] { Combo5_Click(); }); });
    y += 420;
    for (int i : {6, 7, 15}) {
        xpcmdbutton1[i]->setParent(xp_canvas1);
        xpcmdbutton1[i]->setGeometry(twipsRect(240, y, 2880, 450));
        y += 540;
    }
    auto* other = new QToolButton(xp_canvas1);
    other->setObjectName(QStringLiteral("CurtButton2(8)"));
    other->setText(QStringLiteral("Other parameter..."));
    other->setAccessibleName(QStringLiteral("Other parameter..."));
    other->setGeometry(twipsRect(240, y, 2880, 400));
    other->setEnabled(false);
    connect(other, &QToolButton::clicked, this, [this] { CurtButton2_Click(8); });
    CurtButton2[8] = other;
    y += 500;
    Text1 = new QLineEdit(QStringLiteral("Running:00h00m00s"), xp_canvas1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(twipsRect(240, y, 2880, 315));

    // Record panels; "other" and "Return" switch which one is in front.
    // The record boxes' captions, as the record names them.
    const std::array<const char*, 17> boxNames{
        "Type",   "NO.",          "rated voltage",      "rated frequency",   "PT",
        "CT",     "motive motor", "regulating machine", "generator",         "excitation way",
        "PF",     "F2",           "temperature",        "relative humidity", "atmosphere pressure",
        "tester", "Checker"};
    for (int k = 0; k < 2; ++k) {
        auto* f = new QGroupBox(QStringLiteral("Alternator parameter"), work);
        f->setObjectName(QStringLiteral("Frame3(%1)").arg(k));
        f->setGeometry(twipsRect(3360, 0, 11775, 1290));
        setBackColour(f, vbColour(0xC0C0C0));
        Frame3[k] = f;
    }
    // Columns of caption and box; each column's captions get the room their text needs,
    // so none is cut off whatever the font.
    auto layoutPanel = [&](QGroupBox* frame, const std::vector<std::vector<int>>& rows, int boxWidth) {
        QFont font = frame->font();
        font.setPointSizeF(8);
        const QFontMetrics metrics(font);
        std::size_t columns = 0;
        for (const auto& row : rows)
            columns = std::max(columns, row.size());
        int x = 8;
        for (std::size_t c = 0; c < columns; ++c) {
            int labelWidth = 0;
            for (const auto& row : rows)
                if (c < row.size())
                    labelWidth =
                        std::max(labelWidth, metrics.horizontalAdvance(QLatin1String(boxNames[row[c]])) + 4);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (c >= rows[r].size()) continue;
                const int box = rows[r][c];
                const int y = r == 0 ? 20 : 48;
                Label2[box] =
                    makeLabel(QString::fromLatin1(boxNames[box]), frame, QRect(x, y + 2, labelWidth, 18));
                Label2[box]->setObjectName(QStringLiteral("Label2(%1)").arg(box));
                Label2[box]->setFont(font);
                Label2[box]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Text2[box] = new QLineEdit(frame);
                Text2[box]->setObjectName(QStringLiteral("Text2(%1)").arg(box));
                Text2[box]->setAccessibleName(QString::fromLatin1(boxNames[box]));
                Text2[box]->setGeometry(x + labelWidth + 3, y, boxWidth, 21);
            }
            x += labelWidth + 3 + boxWidth + 8;
        }
    };
    layoutPanel(Frame3[0], {{0, 1, 2, 3}, {4, 5, 10, 11}}, 80);
    // Box 16 ends the first row, above "Return".
    layoutPanel(Frame3[1], {{6, 7, 8, 9, 16}, {12, 13, 14, 15}}, 56);
    Frame3[1]->setGeometry(twipsRect(3360, 0, 11775, 1290));
    const std::array<const char*, 3> panelButtons{"Return", "OK", "other"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(panelButtons[i]), i == 0 ? Frame3[1] : Frame3[0]);
        b->setObjectName(QStringLiteral("CurtButton1(%1)").arg(i));
        b->setAccessibleName(QString::fromLatin1(panelButtons[i]));
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (hooks_.recordPanelButton)
                trapped([&] { hooks_.recordPanelButton(*this, i); });
            else if (i == 0)
                Frame3[0]->raise();
            else if (i == 2)
                Frame3[1]->raise();
            else
                notBuiltYet(QStringLiteral("record panel"));
        });
        CurtButton1[i] = b;
    }
    CurtButton1[1]->setGeometry(twipsRect(9400, 300, 1000, 360));
    CurtButton1[2]->setGeometry(twipsRect(10500, 300, 1000, 360));
    CurtButton1[0]->setGeometry(twipsRect(10500, 720, 1000, 360));
    Frame3[0]->setEnabled(false);
    Frame3[0]->raise();

    // Static panel.
    Frame2 = new QGroupBox(work);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(3360, 1290, 11775, 2400));
    F1Book1[3] = new platform::WorkbookView(Frame2);
    F1Book1[3]->setGeometry(twipsRect(60, 120, 8900, 2220));
    const QRect side = twipsRect(9060, 90, 2640, 2280);
    int sy = side.top();
    const int sx = side.left();
    const int sw = side.width();
    for (int i : {0, 1, 11, 13, 12}) {
        xpcmdbutton1[i]->setParent(Frame2);
        xpcmdbutton1[i]->setGeometry(sx, sy, sw, 22);
        if (i != 12) sy += 24;
    }
    xpcmdbutton1[12]->hide();
    Check1 = new QCheckBox(QStringLiteral("cycle"), Frame2);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(sx, sy + 2, 60, 20);
    Text3 = new QLineEdit(QStringLiteral("1"), Frame2);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("cycle"));
    Text3->setGeometry(sx + 62, sy, 36, 22);
    Text4 = new QLineEdit(QStringLiteral("Delay    s"), Frame2);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setAccessibleName(QStringLiteral("Text4"));
    Text4->setEnabled(false);
    Text4->setGeometry(sx + 100, sy, sw - 100, 22);
    sy += 26;
    Check2[9] = new QCheckBox(QStringLiteral("curve"), Frame2);
    Check2[9]->setObjectName(QStringLiteral("Check2(9)"));
    Check2[9]->setGeometry(sx, sy + 2, 70, 20);
    CurtButton3 = new QPushButton(QStringLiteral("Stop"), Frame2);
    CurtButton3->setObjectName(QStringLiteral("CurtButton3"));
    CurtButton3->setGeometry(sx + 100, sy, sw - 100, 24);
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (hooks_.cycleClick) trapped([this] { hooks_.cycleClick(*this); });
    });
    connect(Check2[9], &QCheckBox::clicked, this, [this] {
        if (hooks_.curveBoxClick)
            trapped([this] { hooks_.curveBoxClick(*this); });
        else
            VirtualForm[0]->setVisible(Check2[9]->isChecked());
    });
    connect(CurtButton3, &QPushButton::clicked, this, [this] {
        if (hooks_.stopClick) trapped([this] { hooks_.stopClick(*this); });
    });
    Label2[20] = new QLabel(QStringLiteral(" CURVE:") + QString(60, QLatin1Char(' ')), work);
    Label2[20]->setObjectName(QStringLiteral("Label2(20)"));
    Label2[20]->setGeometry(twipsRect(3360, 3690, 11775, 270));
    QFont banner = Label2[20]->font();
    banner.setBold(true);
    Label2[20]->setFont(banner);

    // Curve book, print book (behind it) and the hidden data store.
    for (int i : {2, 1, 0}) {
        F1Book1[i] = new platform::WorkbookView(work);
        F1Book1[i]->setGeometry(twipsRect(3360, 3960, 11775, 5775));
    }
    F1Book1[1]->hide();
    F1Book1[2]->hide();
    const std::array<const char*, 4> bookNames{"curve book", "print book", "data store", "static book"};
    for (int i = 0; i < 4; ++i) {
        F1Book1[i]->setObjectName(QStringLiteral("F1Book1(%1)").arg(i));
        F1Book1[i]->setAccessibleName(QString::fromLatin1(bookNames[i]));
        connect(F1Book1[i], &platform::WorkbookView::mouseMove, this,
                [this, i](int, int, int x, int y) { F1Book1_MouseMove(i, x, y); });
    }

    // The strip chart's container over the curve book's area.
    VirtualForm[0] = new VirtualFormStandIn(QStringLiteral("static timed curve      "), work);
    VirtualForm[0]->setObjectName(QStringLiteral("VirtualForm(0)"));
    VirtualForm[0]->setGeometry(twipsRect(3360, 3900, 11805, 5820));
    QWidget* inner = VirtualForm[0]->inner();
    Pego1 = new platform::GraphControl(inner);
    Pego1->setObjectName(QStringLiteral("Pego1"));
    Pego1->setAccessibleName(QStringLiteral("Real time curve"));
    for (int i = 0; i < 2; ++i) {
        Slider1[i] = new QSlider(Qt::Horizontal, inner);
        Slider1[i]->setObjectName(QStringLiteral("Slider1(%1)").arg(i));
        Slider1[i]->setAccessibleName(QStringLiteral("Slider1(%1)").arg(i));
    }
    const std::array<const char*, 9> channels{"Ua", "Ub", "Uc", "Ia", "Ib", "Ic", "P", "cos", "Hz"};
    for (int i = 0; i < 9; ++i) {
        Check2[i] = new QCheckBox(QString::fromLatin1(channels[i]), inner);
        Check2[i]->setObjectName(QStringLiteral("Check2(%1)").arg(i));
        Check2[i]->setChecked(true);
    }
    connect(VirtualForm[0], &VirtualFormStandIn::Resize, this, [this] {
        if (hooks_.containerResize) {
            trapped([this] { hooks_.containerResize(*this); });
            return;
        }
        // Until the strip chart lays them out: graph, sliders below, channels at the right.
        QWidget* in = VirtualForm[0]->inner();
        const int w = in->width();
        const int h = in->height();
        Pego1->setGeometry(0, 0, std::max(0, w - 60), std::max(0, h - 44));
        Slider1[0]->setGeometry(0, h - 42, std::max(0, w - 60), 20);
        Slider1[1]->setGeometry(0, h - 22, std::max(0, w - 60), 20);
        for (int i = 0; i < 9; ++i)
            Check2[i]->setGeometry(w - 56, 4 + i * 22, 54, 20);
    });
    VirtualForm[0]->hide();

    // Hidden picture holders and the charts.
    Picture1[3] = new QLabel(work);
    Picture1[3]->setObjectName(QStringLiteral("Picture1(3)"));
    Picture1[3]->hide();
    Picture1[4] = new QLabel(work);
    Picture1[4]->setObjectName(QStringLiteral("Picture1(4)"));
    Picture1[4]->hide();
    VtChart1[0] = new platform::Chart(platform::Chart::Kind::Line, this);
    VtChart1[0]->setObjectName(QStringLiteral("VtChart1(0)"));
    VtChart1[0]->setRowCount(205);
    VtChart1[0]->setColumnCount(4);
    VtChart1[1] = new platform::Chart(platform::Chart::Kind::Bar, this);
    VtChart1[1]->setObjectName(QStringLiteral("VtChart1(1)"));
    VtChart1[1]->setRowCount(40);

    // Start panel, covering the working panel until a record is created or found.
    Picture1[1] = new QWidget(central);
    Picture1[1]->setObjectName(QStringLiteral("Picture1(1)"));
    Picture1[1]->setGeometry(twipsRect(0, 435, 15255, 9800));
    setBackColour(Picture1[1], vbColour(0xECE9D8));
    Image1 = new QLabel(Picture1[1]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Picture1[1]->rect());
    Image1->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                                         "#d8e9ec, stop:0.6 #b8d0e8, stop:1 #7898c0);"));
    ZPAniLabel24 = new QLabel(QStringLiteral("test system of alternator 2.0       "), Picture1[1]);
    ZPAniLabel24->setObjectName(QStringLiteral("ZPAniLabel24"));
    QFont f24(QStringLiteral("Arial"));
    f24.setPointSize(24);
    f24.setBold(true);
    ZPAniLabel24->setFont(f24);
    ZPAniLabel24->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZPAniLabel24->setStyleSheet(QStringLiteral("color: #203060; background: transparent;"));
    ZPAniLabel24->adjustSize();
    ZPAniLabel25 = new QLabel(QStringLiteral("5172F1"), Picture1[1]);
    ZPAniLabel25->setObjectName(QStringLiteral("ZPAniLabel25"));
    QFont f25(QStringLiteral("Arial Black"));
    f25.setPointSize(18);
    f25.setBold(true);
    ZPAniLabel25->setFont(f25);
    ZPAniLabel25->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZPAniLabel25->setStyleSheet(QStringLiteral("color: #800000; background: transparent;"));
    ZPAniLabel25->adjustSize();
    const int right = Picture1[1]->width() - 60;
    ZPAniLabel24->move(right - ZPAniLabel24->width(), 200);
    ZPAniLabel25->move(right - ZPAniLabel25->width(), 200 + ZPAniLabel24->height() + 10);
    Picture1[1]->raise();
}

void frm_main::buildStatusBar() {
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    setStatusBar(StatusBar2);
    const std::array<int, 6> widths{260, 60, 120, 80, 360, 90};
    const std::array<const char*, 6> texts{"", "ADDR", "", "indication", "", ""};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromLatin1(texts[i]), StatusBar2);
        l->setObjectName(QStringLiteral("StatusBar2.Panel(%1)").arg(i + 1));
        l->setAccessibleName(QStringLiteral("status panel %1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(widths[i]);
        l->installEventFilter(this);
        StatusBar2->addWidget(l, i == 4 ? 1 : 0);
        StatusPanels[i] = l;
    }
    clock_ = new QTimer(this);
    auto showTime = [this] {
        StatusPanels[5]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    connect(clock_, &QTimer::timeout, this, showTime);
    showTime();
    clock_->start(1000);
}

// The curve book, print book and data store as the program ships them; a missing
// or unreadable file gives the sheets built in code.
void frm_main::loadDefaultBooks() {
    for (int i = 0; i < 3; ++i) {
        platform::Workbook& b = book(i);
        const QString path = defaultBookPath(state_.program_dir, i);
        bool loaded = false;
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            try {
                b.readFile(path);
                loaded = true;
            } catch (const platform::RuntimeError&) {
            }
        }
        if (!loaded) buildDefaultBook(b, i);
    }
    buildStaticBook(book(3), true);
}

// ---------------------------------------------------------------- load and unload

void frm_main::Form_Load() {
    loadCompleted_ = false;
    try {
        // 1. The window keeps no Close command: Exit is the way out.
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        // 2, 3.
        state_.main_db = platform::openStationDatabase(state_.program_dir);
        helpFile_ = state_.program_dir + QStringLiteral("/hv.chm");
        // 4, 5.
        state_.curve_coef = 1.0f;
        setBaseColour(Text1, QColor(236, 233, 216));
        // 6.
        {
            platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from sys"));
            state_.report_title = requireText(rs.value(QStringLiteral("title")));
            const bool isA3 = requireBool(rs.value(QStringLiteral("a3")));
            a3->setChecked(isA3);
            a4->setChecked(!isA3);
            iqxdw->setChecked(requireBool(rs.value(QStringLiteral("dw"))));
            Combo1->setEditText(requireText(rs.value(QStringLiteral("taiwei"))));
            Combo2->setEditText(requireText(rs.value(QStringLiteral("io"))));
            Combo3->setEditText(requireText(rs.value(QStringLiteral("band"))));
            // 7.
            Combo5->setCurrentIndex(7);
            Combo5_Click();
            // 8.
            const QVariant b1 = rs.value(QStringLiteral("b1"));
            int phase = 0;
            if (!b1.isNull()) {
                bool ok = false;
                phase = b1.toInt(&ok);
                if (!ok) platform::raise(13);
            }
            if (phase < 0 || phase >= Combo6->count()) platform::raise(380);
            Combo6->setCurrentIndex(phase);
            Combo6_Click();
        }
        // 9.
        setWindowTitle(captionFor(state_.report_title));
        setPanelText(1, state_.report_title);
        // 10. The logo, decoded once; a file that does not decode is no logo.
        loadLogo(*this);
        // 11.
        for (int r = 1; r <= 205; ++r) {
            VtChart1[0]->setRow(r);
            for (int c = 1; c <= 4; ++c) {
                VtChart1[0]->setColumn(c);
                VtChart1[0]->setData(QStringLiteral("0"));
            }
        }
        // 12, 13.
        state_.rated_u = 380.0f;
        fft_init(state_.harmonics);
        state_.pic_rect = CellRect{1.0, 0.0, 8.0, 12.0};
        state_.pic_map = 8;
        // 14, 15.
        book(0).setSheet(1);
        menu_zdy();
        // 16.
        for (int s = 1; s <= 8; ++s)
            book(1).setTextSRC(s, 1, 5, state_.report_title);
        // 17.
        platform::Workbook& st = book(3);
        for (int s = 1; s <= 9; ++s) {
            st.setSheet(s);
            for (int c = 1; c <= 6; ++c)
                st.setColumnWidth(c, int(std::nearbyint(st.columnWidth(c) * 1.1)));
        }
        st.setSheet(1);
        // 18, 19.
        setUpGraph();
        if (!state_.cur_user_is_master) {
            Pego1->set(19, false);
            Pego1->set(16, false);
        }
        // 20.
        st.setSetting(22, false);
        loadCompleted_ = true;
    } catch (const platform::RuntimeError& e) {
        platform::dialogs().message(e.description());
    } catch (const std::exception& e) {
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
    }
}

void frm_main::setUpGraph() {
    platform::GraphControl& g = *Pego1;
    g.set(3, true);
    g.set(251, true);
    g.set(13, 9);
    g.set(14, 20000);
    g.set(40, 20);
    g.set(58, 1);
    g.set(47, 0);
    g.set(11, QStringLiteral("Real time curve"));
    g.set(12, QString());
    g.set(61, 3);
    g.set(62, 1);
    g.set(63, 500);
    g.set(62, 1);
    g.set(101, QStringLiteral("000.000"));
    g.set(100, QStringLiteral("00:00:00"));
    g.set(52, true);
    g.set(86, true);
    g.set(80, false);
    g.set(217, false);
    g.set(49, 3);
    g.set(15, 1);
    g.set(140, 199, QString());
    for (int k = 0; k < 4; ++k)
        g.set(135, 0, k, 0.0f);
    g.set(141, 0, 198);         // RGB(198, 0, 0)
    g.set(141, 6, 198 * 65536); // RGB(0, 0, 198)
    const std::array<const char*, 9> labels{"Ua(V)", "Ub(V)", "Uc(V)", "Ia(A)", "Ib(A)",
                                            "Ic(A)", "P(kW)", "CosФ",  "F(Hz)"};
    for (int k = 0; k < 9; ++k)
        g.set(139, k, QString::fromUtf8(labels[k]));
    g.set(531, 1);
    g.set(23, true);
    g.set(27, true);
    g.set(31, true);
}

void frm_main::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
    try {
        {
            platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from sys"));
            rs.edit();
            rs.setValue(QStringLiteral("title"), state_.report_title);
            rs.setValue(QStringLiteral("a3"), a3->isChecked() ? 1 : 0);
            rs.setValue(QStringLiteral("dw"), iqxdw->isChecked() ? 1 : 0);
            rs.setValue(QStringLiteral("taiwei"), Combo1->currentText());
            rs.setValue(QStringLiteral("io"), Combo2->currentText());
            rs.setValue(QStringLiteral("band"), Combo3->currentText());
            rs.setValue(QStringLiteral("b1"), Combo6->currentIndex());
            rs.update();
            rs.close();
        }
        state_.search_rs = platform::Recordset();
        state_.main_db.close();
        state_.main_db = platform::Database();
        if (hooks_.unloadParameterWindow) hooks_.unloadParameterWindow();
        frm_press_->unload();
    } catch (const platform::RuntimeError& e) {
        platform::dialogs().message(e.description());
    } catch (const std::exception& e) {
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
    }
    setWindowTitle(captionFor(state_.report_title));
    cancel = 0;
}

void frm_main::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        int cancel = 0;
        Form_QueryUnload(cancel, 0);
        unloaded_ = cancel == 0;
        if (cancel != 0) {
            event->ignore();
            return;
        }
    }
    frm_press_->close();
    event->accept();
}

// ---------------------------------------------------------------- phase, curve chooser, charts

void frm_main::Combo5_Click() {
    const int p = Combo5->currentIndex();
    if (p < 0 || p > 6) return;
    book(0).setSheet(p + 1);
    book(1).setSheet(book(0).sheet());
}

void frm_main::Combo6_Click() {
    if (hooks_.phaseClick) {
        hooks_.phaseClick(*this);
        return;
    }
    state_.phase3 = Combo6->currentIndex() == 0 ? -1 : 0;
    load_static_template(book(3), state_.program_dir, state_.phase3 == -1);
}

void frm_main::chart_init() {
    platform::Chart& chart = *VtChart1[0];
    for (int k = 1; k <= 12; ++k) {
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
}

void frm_main::menu_zdy() {
    platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from menu order by id"));
    while (izdy.size() > 1) {
        QAction* a = izdy.takeLast();
        mnuzdy->removeAction(a);
        delete a;
    }
    QAction* first = izdy.first();
    if (rs.eof()) {
        first->setText(QStringLiteral("define 1"));
        first->setData(QString::fromUtf8("空模板"));
        return;
    }
    rs.moveLast();
    rs.moveFirst();
    first->setText(rs.value(QStringLiteral("name")).toString());
    first->setData(rs.value(QStringLiteral("vts")).toString());
    rs.moveNext();
    while (!rs.eof()) {
        const int index = int(izdy.size());
        auto* a = new QAction(rs.value(QStringLiteral("name")).toString(), this);
        a->setObjectName(QStringLiteral("izdy"));
        a->setData(rs.value(QStringLiteral("vts")).toString());
        connect(a, &QAction::triggered, this, [this, index] { izdy_Click(index); });
        mnuzdy->addAction(a);
        izdy.append(a);
        rs.moveNext();
    }
    rs.close();
}

// ---------------------------------------------------------------- workbooks under the pointer

void frm_main::F1Book1_MouseMove(int index, int x, int y) {
    if (QApplication::activeWindow() != this) return;
    try {
        if (index == 0) {
            const QScreen* screen = this->screen();
            const double screenTwips = screen ? screen->geometry().height() * double(kTwipsPerPixel) : 0.0;
            if (y > screenTwips * 4500.0 / 11520.0) F1Book1[0]->setFocus();
        } else if (index == 3) {
            platform::Workbook& st = book(3);
            const int r = F1Book1[3]->rowAtPoint(y) + 14;
            const int c = F1Book1[3]->columnAtPoint(x);
            if (r > 14 && c > 0) {
                try {
                    F1Book1[3]->setToolTip(st.textSRC(1, r, c));
                } catch (const platform::RuntimeError&) {
                }
            }
            if (y < 220) {
                F1Book1[3]->setFocus();
                st.setSetting(22, true);
                st.setActiveCell(1, 7);
            } else {
                st.setSetting(22, false);
            }
        }
    } catch (const platform::RuntimeError&) {
        // Pointer handling never reports anything.
    }
}

// ---------------------------------------------------------------- test controls

void frm_main::en_btn() {
    for (QPushButton* b : xpcmdbutton1)
        b->setEnabled(true);
    F1Book1[0]->setEnabled(true);
    CurtButton2[8]->setEnabled(true);
    Combo5->setEnabled(true);
}

void frm_main::dis_btn() {
    for (QPushButton* b : xpcmdbutton1)
        b->setEnabled(false);
    F1Book1[0]->setEnabled(false);
    CurtButton2[8]->setEnabled(false);
    Combo5->setEnabled(false);
}

CurveWindowButtons* frm_main::curveWindow(const QString& tag) {
    return hooks_.curveWindow ? hooks_.curveWindow(tag) : nullptr;
}

LinkSettings frm_main::linkSettings() const {
    return LinkSettings{Combo1->currentText(), Combo2->currentText(), Combo3->currentText()};
}

void frm_main::test(const QString& title, int cmd, int delay) {
    runMainTest(*exchange_, linkSettings(), title, cmd, delay, *this);
}

// ---------------------------------------------------------------- reports from the senders

void frm_main::setStatusText(const QString& text) {
    setPanelText(5, text);
}

void frm_main::setPopupMessage(const QString& text) {
    frm_press_->setMessage(text);
}

void frm_main::enablePopupOk() {
    frm_press_->enableOk(true);
}

void frm_main::startPopupAutoClose() {
    frm_press_->startAutoClose();
}

void frm_main::showCountdown(int intervalMs, const QString& text) {
    frm_press_->showCountdownPanel();
    state_.popup.gauge_ticks = 0;
    frm_press_->setCountdownText(text);
    pendingCountdownMs_ = intervalMs;
}

void frm_main::startCountdown() {
    frm_press_->startCountdown(pendingCountdownMs_, frm_press_->countdownText());
}

void frm_main::enableReturnStatic() {
    xpcmdbutton1[8]->setEnabled(true);
}

void frm_main::hidePopup() {
    frm_press_->hidePopup();
}

void frm_main::setPopupTag(const QString& tag) {
    frm_press_->setTag(tag);
}

void frm_main::showError(const QString& description) {
    platform::dialogs().message(description);
}

// ---------------------------------------------------------------- status bar

QString frm_main::panelText(int panel) const {
    if (panel < 1 || panel > 6) return {};
    return StatusPanels[panel - 1]->text();
}

void frm_main::setPanelText(int panel, const QString& text) {
    if (panel < 1 || panel > 6) return;
    StatusPanels[panel - 1]->setText(text);
}

QString frm_main::hexViewText(const std::optional<QByteArray>& rx) {
    if (!rx) return QStringLiteral("No accept data!");
    QString text;
    for (char ch : *rx)
        text += QString::number(quint8(ch), 16).toUpper() + QLatin1Char(' ');
    text += QString(8, QLatin1Char(' '));
    text += QString::number(rx->size());
    return text;
}

void frm_main::StatusBar2_PanelClick(int panel) {
    if (panel != 5) return;
    // The program's own message window is a later stage; the dialog service shows the text.
    platform::dialogs().message(hexViewText(state_.link.rx_buf), platform::MsgButtons::OK,
                                platform::MsgIcon::Information, QStringLiteral("communication:receive data"));
}

bool frm_main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 6; ++i) {
            if (watched == StatusPanels[i]) {
                StatusBar2_PanelClick(i + 1);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frm_main::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        showWindow(QStringLiteral("help"), false);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------- rights

QAction* frm_main::memberAction(const QString& member) const {
    const std::array<std::pair<const char*, QMenu*>, 7> menus{{{"mnubb", mnubb},
                                                               {"mnuzdy", mnuzdy},
                                                               {"mnumdb", mnumdb},
                                                               {"mnuzl", mnuzl},
                                                               {"mnuprn", mnuprn},
                                                               {"mnudata", mnudata},
                                                               {"mnubg", mnubg}}};
    for (const auto& [name, menu] : menus)
        if (member == QLatin1String(name)) return menu->menuAction();
    if (member == QLatin1String("mnuzip")) return mnuzip;
    if (member == QLatin1String("mnurec")) return mnurec;
    return nullptr;
}

QWidget* frm_main::memberWidget(const QString& member) const {
    static const QString prefix = QStringLiteral("CurtButton2[");
    if (!member.startsWith(prefix) || !member.endsWith(QLatin1Char(']'))) return nullptr;
    bool ok = false;
    const int i = member.mid(prefix.size(), member.size() - prefix.size() - 1).toInt(&ok);
    if (!ok || i < 0 || i >= int(CurtButton2.size())) return nullptr;
    return CurtButton2[i];
}

bool frm_main::setMemberState(const QString& member, bool visibleProperty, bool value) {
    if (QAction* a = memberAction(member)) {
        if (visibleProperty) {
            a->setVisible(value);
        } else {
            // A hidden action keeps its enabled state only as the value it gets when shown.
            a->setEnabled(value);
            a->setProperty("rightsEnabled", value);
        }
        return true;
    }
    if (QWidget* w = memberWidget(member)) {
        visibleProperty ? w->setVisible(value) : w->setEnabled(value);
        return true;
    }
    return false;
}

bool frm_main::memberState(const QString& member, bool visibleProperty) const {
    if (const QAction* a = memberAction(member)) {
        if (visibleProperty) return a->isVisible();
        const QVariant stored = a->property("rightsEnabled");
        return stored.isValid() ? stored.toBool() : a->isEnabled();
    }
    if (const QWidget* w = memberWidget(member)) return visibleProperty ? !w->isHidden() : w->isEnabled();
    return false;
}

void frm_main::lockRights() {
    for (const char* name :
         {"mnumdb", "mnuzl", "mnuprn", "mnudata", "mnubg", "mnubb", "CurtButton2[0]", "CurtButton2[3]"})
        setMemberState(QString::fromLatin1(name), false, false);
}

// ---------------------------------------------------------------- menu handlers

void frm_main::a3_Click() {
    a3->setChecked(true);
    a4->setChecked(false);
}

void frm_main::a4_Click() {
    a4->setChecked(true);
    a3->setChecked(false);
}

void frm_main::iqxdw_Click() {
    const bool before = iqxdw->isChecked();
    const auto answer = platform::dialogs().message(
        QStringLiteral("Remark:After rebuilding record,change curves to print!"),
        platform::MsgButtons::OKCancel, platform::MsgIcon::None, QStringLiteral("Prompt"));
    if (answer == platform::MsgAnswer::OK) iqxdw->setChecked(!before);
}

void frm_main::bt_Click() {
    const auto answer = platform::dialogs().input(QStringLiteral("Please input printed subject:"),
                                                  QStringLiteral("Title"), state_.report_title);
    if (!answer || answer->isEmpty()) return;
    setWindowTitle(captionFor(*answer));
    setPanelText(1, *answer);
    state_.report_title = *answer;
}

void frm_main::mnuhelp_Click() {
    platform::dialogs().message(
        QStringLiteral("Test system 2.01E of generator,please refer to 'instruction' if you need help!"));
}

void frm_main::mnuabout_Click() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}

void frm_main::mnuexit_Click() {
    close();
}

void frm_main::reportKind_Click(int kind) {
    state_.report_kind = kind;
    showWindow(QStringLiteral("frm_bg"), true);
}

void frm_main::izdy_Click(int index) {
    state_.custom_report = index;
    showWindow(QStringLiteral("frm_bg1"), true);
}

void frm_main::CurtButton2_Click(int index) {
    switch (index) {
    case 0:
        runHook(hooks_.recordNew, QStringLiteral("New"));
        break;
    case 1:
        runHook(hooks_.recordSave, QStringLiteral("Save"));
        break;
    case 2:
        runHook(hooks_.recordEdit, QStringLiteral("Edit"));
        break;
    case 3:
        VirtualForm[0]->setVisible(false);
        Check2[9]->setChecked(false);
        runHook(hooks_.recordSearch, QStringLiteral("Search"));
        break;
    case 4:
        runHook(hooks_.recordDelete, QStringLiteral("DEL"));
        break;
    case 5:
        runHook(hooks_.recordCancel, QStringLiteral("Cancel"));
        break;
    case 6:
        if (hooks_.printCurve)
            trapped([&] { hooks_.printCurve(*this, QStringLiteral("prnqx")); });
        else
            notBuiltYet(QStringLiteral("curve printing"));
        break;
    case 7:
        mnuhelp_Click();
        break;
    case 8:
        showWindow(QStringLiteral("frm_qt"), false);
        break;
    default:
        break;
    }
}

void frm_main::notBuiltYet(const QString& window) {
    platform::dialogs().message(QStringLiteral("%1 is not built yet.").arg(window), platform::MsgButtons::OK,
                                platform::MsgIcon::Information);
}

void frm_main::trapped(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::RuntimeError& e) {
        platform::dialogs().message(e.description());
    } catch (const std::exception& e) {
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
    }
}

void frm_main::runHook(const std::function<void(frm_main&)>& hook, const QString& window) {
    if (hook)
        trapped([&] { hook(*this); });
    else
        notBuiltYet(window);
}

void frm_main::showWindow(const QString& window, bool modal) {
    const auto it = hooks_.windows.find(window);
    if (it != hooks_.windows.end() && it->second)
        trapped([&] { it->second(*this, modal); });
    else
        notBuiltYet(window);
}

} // namespace station
