/*
 * Builds the kind chooser from a control table, in which the radio buttons record a report option
 * from 1 to 3 and the check box records a phase flag of 0 or 1. OK combines the two into the
 * caller's template_kind and then runs showDesigner, which by default holds the designer modally.
 * The chooser therefore stays open behind the designer and is accepted only after the designer
 * closes.
 */
#include "station/templates/frm_type.h"

#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "station/templates/frm_design.h"
#include "station/templates/template_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace station {

namespace {

using Kind = platform::ControlKind;

const platform::ControlEntry kTypeForm[] = {
    {Kind::Frame, "Frame1", "", {120, 60, 6975, 3000}},
    {Kind::OptionButton, "Option1(0)", "普通报表", {240, 300, 1800, 330}, "Frame1", platform::Checked},
    {Kind::Label,
     "Label1(0)",
     "    对于实hCall 数据,每次通讯都更新固定位置上的数据。",
     {2100, 300, 4700, 660},
     "Frame1"},
    {Kind::OptionButton, "Option1(1)", "连续报表", {240, 1200, 1800, 330}, "Frame1"},
    {Kind::Label,
     "Label1(1)",
     "    对于实hCall 数据,每次通讯在一定范围内循环都更新数据（例如出厂报表在1--12行循环）。",
     {2100, 1200, 4700, 660},
     "Frame1"},
    {Kind::OptionButton, "Option1(2)", "rounds test报表", {240, 2100, 1800, 330}, "Frame1"},
    {Kind::Label,
     "Label1(2)",
     "    对于实hCall 数据,每次通讯从启始位置向下循环都更新数据（例如循检报表）。",
     {2100, 2100, 4700, 660},
     "Frame1"},
    {Kind::CheckBox, "Check1", "单 phase", {360, 3240, 1500, 330}},
    {Kind::Button, "Command1", "确定", {3960, 3180, 1380, 420}},
    {Kind::Button, "Command2", "取消", {5640, 3180, 1380, 420}},
};

} // namespace

frm_type::frm_type(TemplateHost& host, quint8& template_kind, QWidget* parent)
    : QDialog(parent), host_(host), template_kind_(template_kind) {
    setObjectName(QStringLiteral("frm_type"));
    setWindowTitle(QStringLiteral("选择类型"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(platform::twipsRect(0, 0, 7335, 3780).size());
    platform::placeOnScreen(this);
    platform::FormBuilder form(this);
    form.build(kTypeForm);
    form.fill(QStringLiteral("Option1"), Option1);
    Check1 = form.get<QCheckBox>(QStringLiteral("Check1"));
    Command1 = form.get<QPushButton>(QStringLiteral("Command1"));
    Command2 = form.get<QPushButton>(QStringLiteral("Command2"));
    for (int i = 0; i < 3; ++i) {
        // The labels are long descriptions, so they wrap inside their fixed boxes.
        form.get<QLabel>(QStringLiteral("Label1(%1)").arg(i))->setWordWrap(true);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { OK_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    Command1->setDefault(true);

    // The designer gets the same template_kind reference, so an import of another kind changes the
    // caller's value too.
    showDesigner = [this] {
        frm_design designer(host_, template_kind_, this);
        designer.exec();
    };
}

void frm_type::Option1_Click(int index) {
    // Button index 0..2 becomes option 1..3; the default of 1 matches Option1(0), which starts
    // checked.
    report_option_ = quint8(index + 1);
}

void frm_type::Check1_Click() {
    one_phase_ = Check1->isChecked() ? 1 : 0;
}

void frm_type::OK_Click() {
    // Three-phase kinds are 1..3 and one-phase kinds 4..6; for example, a one-phase continuous
    // report gives 1*3+2 = 5. The kind is set before the designer is shown, because the designer
    // reads it.
    template_kind_ = quint8(one_phase_ * 3 + report_option_);
    showDesigner();
    accept();
}

void frm_type::Cancel_Click() {
    reject();
}

} // namespace station
