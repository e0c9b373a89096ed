/*
 * Builds a window's widgets from a table of ControlEntry rows, in table order, and records each
 * named widget so later rows and the window's code can find it. add() resolves the parent by name,
 * redirected to the inner widget that setContainer registered when there is one. make() then
 * creates the widget by kind, and add() names it for code and for accessibility, places it and
 * applies the initial flags. An unknown or later parent, a repeated name or a refused Custom
 * control throws std::logic_error. The constructor installs the accessibility factories before any
 * widget is made.
 */
#include "platform/ui/form_builder.h"
#include "platform/ui/accessibility.h"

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

// A box's caption is its first text, not a label, so boxes are named by their design name instead.
bool isBox(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::DropDownCombo ||
           kind == ControlKind::DropDownList || kind == ControlKind::ListBox;
}

QComboBox* makeCombo(const ControlEntry& entry, QWidget* parent, bool editable) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Typed text stays in the box; the list keeps the entries it was built with.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entry.items);
    return c;
}

} // namespace

FormBuilder::FormBuilder(QWidget* root, CustomFactory custom) : root_(root), custom_(std::move(custom)) {
    installAccessibility();
}

QString FormBuilder::accessibleNameOf(const ControlEntry& entry) {
    // Rules in order: a given accessible name wins, then boxes take their name, then captions,
    // then the kind decides. E.g. a Button captioned "Start" gets an empty name so its live
    // caption is read; a Label captioned " Select: " gets "Select:".
    if (!entry.accessible.isEmpty()) return entry.accessible;
    const QString caption = entry.caption.trimmed();
    if (isBox(entry.kind)) return entry.name;
    // A button, check box or option button reads its caption itself, so that its name
    // follows the caption when the window changes it ("Start" becoming "Stop").
    const bool readsCaption = entry.kind == ControlKind::Button || entry.kind == ControlKind::ToolButton ||
                              entry.kind == ControlKind::CheckBox || entry.kind == ControlKind::OptionButton;
    if (!caption.isEmpty()) return readsCaption ? QString() : caption;
    // Panels, pictures, frames and lines are read by their role: a design name tells a
    // listener nothing. What is operated keeps one, so that it can be told apart at all.
    const bool container = entry.kind == ControlKind::Panel || entry.kind == ControlKind::Picture ||
                           entry.kind == ControlKind::Frame || entry.kind == ControlKind::Label;
    // E.g. a captionless Slider named "Slider1" is named "Slider1"; a captionless Panel gets no
    // name.
    return container ? QString() : entry.name;
}

void FormBuilder::missing(const QString& name) {
    // Never returns; get() and setContainer() rely on that to stop at an unknown name.
    throw std::logic_error("form has no control " + name.toStdString() + " of that kind");
}

void FormBuilder::build(std::span<const ControlEntry> table) {
    for (const ControlEntry& entry : table)
        add(entry);
}

QWidget* FormBuilder::add(const ControlEntry& entry) {
    QWidget* parent = root_;
    if (!entry.parent.isEmpty()) {
        // Only rows added earlier are in named_, which is what forces a parent to come before its
        // children.
        const auto it = named_.find(entry.parent);
        if (it == named_.end())
            throw std::logic_error("parent " + entry.parent.toStdString() + " of " +
                                   entry.name.toStdString() + " does not come before it");
        const auto inner = containers_.find(entry.parent);
        // Children go into the inner widget registered by setContainer when there is one, else
        // into the parent control itself.
        parent = inner != containers_.end() ? inner->second : it->second;
    }
    // Empty names are never recorded, so any number of unnamed labels may appear.
    if (!entry.name.isEmpty() && named_.count(entry.name))
        throw std::logic_error("control " + entry.name.toStdString() + " is listed twice");

    QWidget* w = make(entry, parent);
    // Only a Custom row can come back null: its factory refused or no factory was given.
    if (!w) throw std::logic_error("no control made for " + entry.name.toStdString());
    // A Custom factory may return a widget under another parent; the built-in kinds are already
    // created under parent.
    if (w->parentWidget() != parent) w->setParent(parent);
    if (!entry.name.isEmpty()) {
        w->setObjectName(entry.name);
        named_.emplace(entry.name, w);
    }
    // A label named apart from its text shows a value: the name says what it is.
    if (entry.kind == ControlKind::Label && !entry.accessible.isEmpty()) markReadOut(static_cast<QLabel*>(w));
    const QString accessible = accessibleNameOf(entry);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    if (!entry.toolTip.isEmpty()) w->setToolTip(entry.toolTip);
    // An all-zero rect leaves placing to the window's code; otherwise each twips value is divided
    // separately, e.g. left 4800 becomes 320 pixels at 15 twips per pixel.
    if (!entry.rect.isEmpty()) w->setGeometry(entry.rect.toPixels());
    if (entry.flags & Disabled) w->setEnabled(false);
    if (entry.flags & Hidden) w->hide();
    return w;
}

QWidget* FormBuilder::make(const ControlEntry& entry, QWidget* parent) {
    switch (entry.kind) {
    case ControlKind::Label:
        return new QLabel(entry.caption, parent);
    case ControlKind::TextBox: {
        auto* t = new QLineEdit(entry.caption, parent);
        // Only text boxes read the ReadOnly flag; the other kinds ignore it.
        t->setReadOnly(entry.flags & ReadOnly);
        return t;
    }
    case ControlKind::DropDownCombo:
        return makeCombo(entry, parent, true);
    case ControlKind::DropDownList:
        return makeCombo(entry, parent, false);
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        l->addItems(entry.items);
        return l;
    }
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(entry.caption, parent);
        c->setChecked(entry.flags & Checked);
        return c;
    }
    case ControlKind::OptionButton: {
        auto* o = new QRadioButton(entry.caption, parent);
        o->setChecked(entry.flags & Checked);
        return o;
    }
    case ControlKind::Frame:
        return new QGroupBox(entry.caption, parent);
    case ControlKind::Panel:
        return new QWidget(parent);
    case ControlKind::Picture:
        return new QLabel(parent);
    case ControlKind::Button:
        return new QPushButton(entry.caption, parent);
    case ControlKind::ToolButton: {
        auto* b = new QToolButton(parent);
        b->setText(entry.caption);
        return b;
    }
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::Custom:
        // With no factory every Custom row fails the null check in add().
        return custom_ ? custom_(entry, parent) : nullptr;
    }
    // Reached only by a value outside the enumerators; add() then throws.
    return nullptr;
}

void FormBuilder::setContainer(const QString& name, QWidget* inner) {
    // The control must already be added, or missing() throws; rows already placed under it are not
    // moved.
    if (!widget(name)) missing(name);
    // A later call for the same name replaces the inner widget for rows added after it.
    containers_[name] = inner;
}

QWidget* FormBuilder::widget(const QString& name) const {
    const auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

} // namespace platform
