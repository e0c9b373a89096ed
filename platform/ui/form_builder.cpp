#include "platform/ui/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <stdexcept>

namespace platform {

namespace {

bool isBox(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::DropDownCombo ||
           kind == ControlKind::DropDownList || kind == ControlKind::ListBox;
}

QComboBox* makeCombo(const ControlSpec& spec, QWidget* parent, bool editable) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Typed text stays in the box; the list keeps the entries it was built with.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(spec.items);
    return c;
}

} // namespace

FormBuilder::FormBuilder(QWidget* root, CustomFactory custom) : root_(root), custom_(std::move(custom)) {}

QString FormBuilder::accessibleNameOf(const ControlSpec& spec) {
    if (!spec.accessible.isEmpty()) return spec.accessible;
    const QString caption = spec.caption.trimmed();
    if (isBox(spec.kind) || caption.isEmpty()) return spec.name;
    return caption;
}

void FormBuilder::missing(const QString& name) {
    throw std::logic_error("form has no control " + name.toStdString() + " of that kind");
}

void FormBuilder::build(std::span<const ControlSpec> table) {
    for (const ControlSpec& spec : table)
        add(spec);
}

QWidget* FormBuilder::add(const ControlSpec& spec) {
    QWidget* parent = root_;
    if (!spec.parent.isEmpty()) {
        const auto it = named_.find(spec.parent);
        if (it == named_.end())
            throw std::logic_error("parent " + spec.parent.toStdString() + " of " + spec.name.toStdString() +
                                   " is not built yet");
        const auto inner = containers_.find(spec.parent);
        parent = inner != containers_.end() ? inner->second : it->second;
    }
    if (!spec.name.isEmpty() && named_.count(spec.name))
        throw std::logic_error("control " + spec.name.toStdString() + " is listed twice");

    QWidget* w = make(spec, parent);
    if (!w) throw std::logic_error("no control made for " + spec.name.toStdString());
    if (w->parentWidget() != parent) w->setParent(parent);
    if (!spec.name.isEmpty()) {
        w->setObjectName(spec.name);
        named_.emplace(spec.name, w);
    }
    const QString accessible = accessibleNameOf(spec);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    if (!spec.toolTip.isEmpty()) w->setToolTip(spec.toolTip);
    if (!spec.rect.isEmpty()) w->setGeometry(spec.rect.toPixels());
    if (spec.flags & Disabled) w->setEnabled(false);
    if (spec.flags & Hidden) w->hide();
    return w;
}

QWidget* FormBuilder::make(const ControlSpec& spec, QWidget* parent) {
    switch (spec.kind) {
    case ControlKind::Label:
        return new QLabel(spec.caption, parent);
    case ControlKind::TextBox: {
        auto* t = new QLineEdit(spec.caption, parent);
        t->setReadOnly(spec.flags & ReadOnly);
        return t;
    }
    case ControlKind::DropDownCombo:
        return makeCombo(spec, parent, true);
    case ControlKind::DropDownList:
        return makeCombo(spec, parent, false);
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        l->addItems(spec.items);
        return l;
    }
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(spec.caption, parent);
        c->setChecked(spec.flags & Checked);
        return c;
    }
    case ControlKind::OptionButton: {
        auto* o = new QRadioButton(spec.caption, parent);
        o->setChecked(spec.flags & Checked);
        return o;
    }
    case ControlKind::Frame:
        return new QGroupBox(spec.caption, parent);
    case ControlKind::Panel:
        return new QWidget(parent);
    case ControlKind::Picture:
        return new QLabel(parent);
    case ControlKind::Button:
        return new QPushButton(spec.caption, parent);
    case ControlKind::ToolButton: {
        auto* b = new QToolButton(parent);
        b->setText(spec.caption);
        return b;
    }
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::Custom:
        return custom_ ? custom_(spec, parent) : nullptr;
    }
    return nullptr;
}

void FormBuilder::setContainer(const QString& name, QWidget* inner) {
    if (!widget(name)) missing(name);
    containers_[name] = inner;
}

QWidget* FormBuilder::widget(const QString& name) const {
    const auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

} // namespace platform
