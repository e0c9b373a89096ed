// The main window's menus, and the rights that switch menus and tool buttons by
// their names in the rights table.
#include "station/main/frm_main.h"

#include "platform/ui/accessibility.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace station {

// Every entry's object name is also its name in the rights table, which is how memberAction and
// the rights code find it again. Each field is assigned here, so memberAction, memberState and
// lockRights must not run before this method.
void frm_main::buildMenus() {
    QMenuBar* bar = menuBar();
    platform::enableMenuBarKeys(bar);
    // The action's parent is the main window, not the menu, so the window owns it.
    // QWidget::addAction lets the same helper put entries on the menu bar or into a drop-down.
    auto action = [this](QWidget* menu, const QString& name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        menu->addAction(a);
        return a;
    };
    // The menu and its menuAction get the same name, so a lookup by name finds either one. Any
    // owner that is not a QMenuBar is cast to QMenu, so only those two kinds may be passed.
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

    // Login is a bare action on the bar: clicking the title runs it, with no drop-down.
    mnulogin = action(bar, QStringLiteral("mnulogin"), QStringLiteral("Login"));
    // Each record and database entry hands one hook from hooks_ and a fixed name to runHook.
    connect(mnulogin, &QAction::triggered, this,
            [this] { runHook(hooks_.login, QStringLiteral("frmlogin")); });

    mnudata = submenu(bar, QStringLiteral("mnudata"), QStringLiteral("Data"));
    inew = action(mnudata, QStringLiteral("inew"), QStringLiteral("New"));
    isave = action(mnudata, QStringLiteral("isave"), QStringLiteral("Save"));
    iedit = action(mnudata, QStringLiteral("iedit"), QStringLiteral("Edit"));
    iserch = action(mnudata, QStringLiteral("iserch"), QStringLiteral("Search"));
    idel = action(mnudata, QStringLiteral("idel"), QStringLiteral("DEL"));
    icancel = action(mnudata, QStringLiteral("icancel"), QStringLiteral("Cancel"));
    // Only New and Search start usable. Save, Edit, DEL and Cancel stay greyed until something
    // enables them.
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
    // A4 and A3 are not in a QActionGroup, so Qt does not clear one when the other is checked. A4
    // starts as the checked one.
    a4->setCheckable(true);
    a3->setCheckable(true);
    a4->setChecked(true);
    connect(a3, &QAction::triggered, this, [this] { a3_Click(); });
    connect(a4, &QAction::triggered, this, [this] { a4_Click(); });
    // Qt has already flipped the mark by the time triggered fires. Setting it back to !checked
    // restores the mark the user saw before the click, and iqxdw_Click then decides the final
    // state.
    connect(iqxdw, &QAction::triggered, this, [this](bool checked) {
        // The mark changes only by the answer to the question.
        iqxdw->setChecked(!checked);
        iqxdw_Click();
    });
    iqx = submenu(mnuprn, QStringLiteral("iqx"), QStringLiteral("Print curve"));
    // Rows pair an object name with a caption. Their order must match curveMembers, since index k
    // fills the k-th member field.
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
    // Pointers to the member fields let the loop below assign each curve action to its own field.
    std::array<QAction**, 8> curveMembers{&iaddv, &ijv, &iaddi, &iji, &iaddf, &ijf, &ixbu, &ixbi};
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const QString name = QString::fromLatin1(curves[k].first);
        *curveMembers[k] = action(iqx, name, QString::fromLatin1(curves[k].second));
        // name is captured by value, so each entry passes its own name to printCurve_Click and not
        // the loop's last one.
        connect(*curveMembers[k], &QAction::triggered, this, [this, name] { printCurve_Click(name); });
        // voltage, current, frequency and harmonic entries stand in groups
        if (k == 1 || k == 3 || k == 5) iqx->addSeparator();
    }
    // Disabling the menuAction greys the whole Print curve title, so none of its entries can be
    // reached until rights enable it.
    mnuprn->menuAction()->setEnabled(false);

    mnubg = submenu(bar, QStringLiteral("mnubg"), QStringLiteral("Test report"));
    ixjbg = action(mnubg, QStringLiteral("ixjbg"), QStringLiteral("rounds test"));
    ichu = action(mnubg, QStringLiteral("ichu"), QStringLiteral("Tesing record before leave the factory"));
    xn97 = action(mnubg, QStringLiteral("xn97"), QStringLiteral("performance report of generator set97"));
    xn90 = action(mnubg, QStringLiteral("xn90"), QStringLiteral("performance report of generator set90"));
    connect(ixjbg, &QAction::triggered, this, [this] { reportKind_Click(RoundsTestReport); });
    connect(xn97, &QAction::triggered, this, [this] { reportKind_Click(Performance97Report); });
    connect(ichu, &QAction::triggered, this, [this] { reportKind_Click(FactoryRecordReport); });
    connect(xn90, &QAction::triggered, this, [this] { reportKind_Click(Performance90Report); });
    // The separator stays hidden along with the two submenus after it, so the report menu at first
    // ends with the four report entries.
    QAction* designSeparator = mnubg->addSeparator();
    designSeparator->setVisible(false);
    mnubb = submenu(mnubg, QStringLiteral("mnubb"), QStringLiteral("design report"));
    mnubbadd = action(mnubb, QStringLiteral("mnubbadd"), QStringLiteral("New"));
    mnubbgl = action(mnubb, QStringLiteral("mnubbgl"), QStringLiteral("model of report"));
    connect(mnubbadd, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_type, true); });
    connect(mnubbgl, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_menu, true); });
    mnuzdy = submenu(mnubg, QStringLiteral("mnuzdy"), QStringLiteral("define"));
    auto* entry0 = action(mnuzdy, QStringLiteral("izdy"), QStringLiteral("define1"));
    // izdy is a list. Only its first entry is built here, and its index 0 is passed to izdy_Click.
    izdy.append(entry0);
    connect(entry0, &QAction::triggered, this, [this] { izdy_Click(0); });
    // They are hidden through their menuActions, which memberAction returns for "mnubb" and
    // "mnuzdy", so rights can show them later through setMemberState.
    mnubb->menuAction()->setVisible(false);
    mnuzdy->menuAction()->setVisible(false);

    // The caption holds a non-Latin-1 comma, so it is built with fromUtf8 rather than
    // QStringLiteral.
    mnuzl = submenu(bar, QStringLiteral("mnuzl"), QString::fromUtf8(" Adjust、wave record "));
    mnulb = action(mnuzl, QStringLiteral("mnulb"), QStringLiteral("Wave"));
    mnuzdv = action(mnuzl, QStringLiteral("mnuzdv"), QStringLiteral("Adjusting voltage"));
    mnuzdf = action(mnuzl, QStringLiteral("mnuzdf"), QStringLiteral("Adjusting frequency"));
    connect(mnulb, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_chart1, false); });
    connect(mnuzdv, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_chart2, false); });
    connect(mnuzdf, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_chart3, false); });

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
    connect(mnukz, &QAction::triggered, this, [this] { showWindow(FrmWindow::frm_5172a, true); });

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

// Maps a rights-table name to the action it controls. The seven menu names return their
// menuAction, so rights act on the whole drop-down title. Only "mnuzip" and "mnurec" map to single
// entries. For example "mnudata" gives the Data title, while "mnuopt" or any unknown name gives
// nullptr.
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

// Accepts only names shaped "CurtButton2[n]". For "CurtButton2[3]" (14 characters) it takes
// mid(12, 14 − 12 − 1 = 1) = "3". An empty or non-numeric index fails toInt, and a negative or
// too-large index fails the range check; both give nullptr.
QWidget* frm_main::memberWidget(const QString& member) const {
    static const QString prefix = QStringLiteral("CurtButton2[");
    if (!member.startsWith(prefix) || !member.endsWith(QLatin1Char(']'))) return nullptr;
    bool ok = false;
    const int i = member.mid(prefix.size(), member.size() - prefix.size() - 1).toInt(&ok);
    if (!ok || i < 0 || i >= int(CurtButton2.size())) return nullptr;
    return CurtButton2[i];
}

// Actions are tried before widgets. The result is false when the name matches neither, and
// lockRights ignores that result.
bool frm_main::setMemberState(const QString& member, bool visibleProperty, bool value) {
    if (QAction* a = memberAction(member)) {
        if (visibleProperty) {
            a->setVisible(value);
        } else {
            // A hidden action keeps its enabled state only as the value it gets when shown.
            a->setEnabled(value);
            // memberState reads this property rather than isEnabled, so it reports the value
            // rights last set.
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

// Mirrors setMemberState. For actions, the enabled answer is the stored rights value once rights
// have set one, and the live isEnabled before that.
bool frm_main::memberState(const QString& member, bool visibleProperty) const {
    if (const QAction* a = memberAction(member)) {
        if (visibleProperty) return a->isVisible();
        const QVariant stored = a->property("rightsEnabled");
        return stored.isValid() ? stored.toBool() : a->isEnabled();
    }
    // !isHidden is used rather than isVisible, so a button that was not hidden counts as visible
    // even while its window is not shown.
    if (const QWidget* w = memberWidget(member)) return visibleProperty ? !w->isHidden() : w->isEnabled();
    return false;
}

// Only disables and never hides, so visibility rights are left as they were. Any CurtButton2 index
// outside the array matches nothing, and its entry is skipped without error.
void frm_main::lockRights() {
    for (const char* name :
         {"mnumdb", "mnuzl", "mnuprn", "mnudata", "mnubg", "mnubb", "CurtButton2[0]", "CurtButton2[3]"})
        setMemberState(QString::fromLatin1(name), false, false);
}

} // namespace station
