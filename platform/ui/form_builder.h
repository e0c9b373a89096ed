#pragma once
// Windows as tables: a window lists its controls (kind, name, caption, place in
// twips, parent) and the builder makes them, names them for code and for
// assistive technology, and places them at 15 twips per pixel.
//
//   const platform::ControlEntry kTopBar[] = {
//       {Kind::Panel, "Picture1(2)", "", {0, 0, 15255, 435}},
//       {Kind::Label, "", "Select:", {4800, 90, 700, 300}, "Picture1(2)"},
//       {Kind::DropDownList, "Combo6", "", {5500, 60, 1700, 315}, "Picture1(2)", {}, "Select:",
//        {"three phase", "one   phase"}},
//   };
//   platform::FormBuilder form(centralWidget);
//   form.build(kTopBar);
//   Combo6 = form.get<QComboBox>("Combo6");
#include "platform/runtime/twips.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <span>

namespace platform {

// A place in twips; each value converts on its own (whole pixels, rounded down).
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QRect toPixels() const {
        return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                     height / kTwipsPerPixel);
    }
    bool isEmpty() const { return width == 0 && height == 0 && left == 0 && top == 0; }
};

inline QRect twipsRect(int left, int top, int width, int height) {
    return TwipsRect{left, top, width, height}.toPixels();
}

enum class ControlKind {
    Label,         // QLabel showing the caption
    TextBox,       // QLineEdit; the caption is its first text
    DropDownCombo, // editable QComboBox with the items; typed text is not added to the list
    DropDownList,  // QComboBox with the items, choose only
    ListBox,       // QListWidget with the items
    CheckBox,      // QCheckBox
    OptionButton,  // QRadioButton
    Frame,         // QGroupBox with the caption as its title
    Panel,         // plain QWidget holding other controls
    Picture,       // QLabel holding a picture
    Button,        // QPushButton
    ToolButton,    // QToolButton showing the caption
    Slider,        // horizontal QSlider
    Custom,        // made by the window's own factory (workbooks, charts, graphs ...)
};

// Initial states; they combine.
enum ControlFlag : unsigned {
    NoFlags = 0,
    Hidden = 1,
    Disabled = 2,
    Checked = 4,
    ReadOnly = 8,
};

struct ControlEntry {
    ControlKind kind;
    QString name;        // object name as the design gives it, "Text2(3)"; may be empty for a plain label
    QString caption;     // text shown; a box's first text
    TwipsRect rect = {}; // all zero: placed by the window's code
    QString parent = {}; // an earlier control's name; empty: the form's root
    unsigned flags = NoFlags;
    // Empty: the caption without outer blanks (buttons, check boxes and option buttons read
    // their caption as it changes); for boxes, and for controls without caption that a user
    // operates, the name; panels, pictures, frames and labels then have none.
    // Given for a label, the label is a read-out: this names it and its text is its value.
    QString accessible = {};
    QStringList items = {}; // entries of combos and list boxes
    QString toolTip = {};
};

class FormBuilder {
  public:
    // Makes a Custom control under parent; returns null to refuse.
    using CustomFactory = std::function<QWidget*(const ControlEntry&, QWidget* parent)>;

    explicit FormBuilder(QWidget* root, CustomFactory custom = {});

    // Builds the controls in table order; a parent must come before its children.
    // A parent name that is unknown, a name used twice or a Custom control the
    // factory refuses is a programming error and throws std::logic_error.
    void build(std::span<const ControlEntry> table);
    QWidget* add(const ControlEntry& entry);
    // Rows naming this control as parent go into inner instead (a container whose
    // client area is a widget of its own).
    void setContainer(const QString& name, QWidget* inner);

    // The control of that name, or null.
    QWidget* widget(const QString& name) const;
    template <typename T> T* get(const QString& name) const {
        T* w = qobject_cast<T*>(widget(name));
        if (!w) missing(name);
        return w;
    }
    // Fills a control array from the controls named "name(0)", "name(1)", ...;
    // entries whose control the form lacks stay as they are.
    template <typename T, std::size_t N> void fill(const QString& name, std::array<T*, N>& out) const {
        for (std::size_t i = 0; i < N; ++i)
            if (T* w = qobject_cast<T*>(widget(QStringLiteral("%1(%2)").arg(name).arg(i)))) out[i] = w;
    }
    QWidget* root() const { return root_; }

    // The accessible name a control of this entry gets.
    static QString accessibleNameOf(const ControlEntry& entry);

  private:
    [[noreturn]] static void missing(const QString& name);
    QWidget* make(const ControlEntry& entry, QWidget* parent);

    QWidget* root_;
    CustomFactory custom_;
    std::map<QString, QWidget*> named_;
    std::map<QString, QWidget*> containers_;
};

} // namespace platform
