/*
 * Builds an editor page from a control's property table and keeps it in step with the control. The
 * constructor takes the table entries that have a getter and are not hidden, orders them by
 * category when any entry has one, and makes one editor per entry; refresh() then copies every
 * getter's value into its editor. Each user edit calls apply(), which sets the property through
 * the table, reports a refused value and refreshes every editor. The refreshing_ flag keeps editor
 * signals raised during refresh() from being taken as user edits.
 */
#include "platform/controlhost/property_page.h"

#include "platform/controlhost/control_error.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/controlhost/user_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include <limits>

namespace platform {

namespace {

// Writes the int as unsigned, eight upper-case hex digits between "&H" and "&": 255 gives
// "&H000000FF&" and -1 gives "&HFFFFFFFF&".
QString colourText(int c) {
    return QStringLiteral("&H%1&").arg(quint32(c), 8, 16, QLatin1Char('0')).toUpper();
}

// Reads what colourText() writes, or a plain decimal int; nullopt when neither reads. The prefix
// matches in any case and the closing "&" may be left off, so "&hff" gives 255.
std::optional<int> parseColour(QString t) {
    t = t.trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (t.endsWith(QLatin1Char('&'))) t.chop(1);
        bool ok = false;
        // Parsed as unsigned 32-bit and then reinterpreted, so "&HFFFFFFFF&" gives -1 rather than
        // failing; a value above 32 bits fails.
        const quint32 v = t.toUInt(&ok, 16);
        if (ok) return int(qint32(v));
        return std::nullopt;
    }
    // Without the prefix the text must be a whole decimal int; "12.5" or an empty field gives
    // nullopt.
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok) return v;
    return std::nullopt;
}

} // namespace

PropertyPage::PropertyPage(UserControl& control, QWidget* parent) : QWidget(parent), control_(control) {
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form, 1);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("propertyDescription"));
    description_->setWordWrap(true);
    description_->setTextFormat(Qt::PlainText);
    // Keeps at least three lines of room even while no description is shown.
    description_->setMinimumHeight(description_->fontMetrics().lineSpacing() * 3);
    description_->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(description_);

    // The members the browser lists; grouped by category when the class has
    // categories, those without one under Misc.
    QList<const PropertyDef*> shown;
    bool categorized = false;
    for (const PropertyDef& def : control_.propertyTable().defs()) {
        // Entries without a getter cannot show a value; refresh() calls def->get unchecked because
        // of this filter.
        if (!def.get || def.hidden) continue;
        shown << &def;
        // One entry with a category is enough to group the whole page; the entries without one
        // then go under Misc.
        categorized = categorized || !def.category.isEmpty();
    }
    auto categoryOf = [](const PropertyDef* d) {
        return d->category.isEmpty() ? QStringLiteral("Misc") : d->category;
    };
    if (categorized)
        std::stable_sort(shown.begin(), shown.end(), [&](const PropertyDef* a, const PropertyDef* b) {
            return categoryOf(a).compare(categoryOf(b), Qt::CaseInsensitive) < 0;
        });
    QString category;
    for (const PropertyDef* shownDef : shown) {
        const PropertyDef& def = *shownDef;
        // A header row starts each run of entries with the same category.
        if (categorized && categoryOf(&def) != category) {
            category = categoryOf(&def);
            auto* header = new QLabel(category, this);
            header->setObjectName(QStringLiteral("category_") + category);
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
            form->addRow(header);
        }
        const QString name = def.name;
        QWidget* editor = nullptr;
        // Entries without a setter and every Picture entry get a read-only label, so the Picture
        // case below is never reached and every branch leaves editor non-null.
        if (!def.set || def.type == PropertyType::Picture) {
            auto* l = new QLabel(this);
            editor = l;
        } else if (!def.enumeration.isEmpty()) {
            auto* c = new QComboBox(this);
            // Items read "0 - Name", "1 - Name", with the index as item data, which refresh()
            // finds again with findData.
            for (int i = 0; i < def.enumeration.size(); ++i)
                c->addItem(QStringLiteral("%1 - %2").arg(i).arg(def.enumeration[i]), i);
            // activated is raised only by a user's choice, not by refresh()'s setCurrentIndex.
            connect(c, &QComboBox::activated, this, [this, name, c](int i) { apply(name, c->itemData(i)); });
            editor = c;
        } else {
            switch (def.type) {
            case PropertyType::Boolean: {
                auto* b = new QCheckBox(this);
                // toggled is also raised when refresh() calls setChecked; apply() ignores it then
                // through refreshing_.
                connect(b, &QCheckBox::toggled, this, [this, name](bool on) { apply(name, on); });
                editor = b;
                break;
            }
            case PropertyType::Integer:
            case PropertyType::Long: {
                auto* s = new QSpinBox(this);
                // valueChanged then fires when typing is committed rather than at each keystroke,
                // so a setter does not see 1 and 15 on the way to 150.
                s->setKeyboardTracking(false);
                // An Integer property is 16-bit, so its box stops at -32768 and 32767.
                if (def.type == PropertyType::Integer)
                    s->setRange(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
                else
                    s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                connect(s, &QSpinBox::valueChanged, this, [this, name](int v) { apply(name, v); });
                editor = s;
                break;
            }
            case PropertyType::Single:
            case PropertyType::Double: {
                auto* s = new QDoubleSpinBox(this);
                s->setKeyboardTracking(false);
                // Values beyond ±1e9 or with more than three decimals are shown clamped or rounded
                // by the box.
                s->setRange(-1e9, 1e9);
                s->setDecimals(3);
                connect(s, &QDoubleSpinBox::valueChanged, this, [this, name](double v) { apply(name, v); });
                editor = s;
                break;
            }
            case PropertyType::Colour: {
                auto* e = new QLineEdit(this);
                connect(e, &QLineEdit::editingFinished, this, [this, name, e] {
                    // Unreadable text is not applied; refresh() puts the control's present colour
                    // back in the field.
                    if (const auto c = parseColour(e->text()))
                        apply(name, *c);
                    else
                        refresh();
                });
                editor = e;
                break;
            }
            case PropertyType::String: {
                auto* e = new QLineEdit(this);
                connect(e, &QLineEdit::editingFinished, this, [this, name, e] { apply(name, e->text()); });
                editor = e;
                break;
            }
            case PropertyType::Font: {
                auto* b = new QPushButton(this);
                // The lambda holds its own copy of the entry; the dialog opens on the font the
                // getter returns now, and a cancelled dialog changes nothing.
                connect(b, &QPushButton::clicked, this, [this, name, def] {
                    bool ok = false;
                    const QFont f = QFontDialog::getFont(&ok, def.get(control_).value<QFont>(), this);
                    if (ok) apply(name, f);
                });
                editor = b;
                break;
            }
            case PropertyType::Picture:
                break;
            }
        }
        editor->setObjectName(QStringLiteral("prop_") + name);
        editor->setAccessibleName(name);
        editor->setAccessibleDescription(def.description);
        editor->setToolTip(def.description);
        // Labels and buttons take the focus too, so their description also shows when they are
        // clicked or tabbed to.
        editor->setFocusPolicy(Qt::StrongFocus);
        editor->installEventFilter(this);
        auto* label = new QLabel(def.obsolete ? name + QStringLiteral(" (obsolete)") : name, this);
        label->setToolTip(def.description);
        label->setBuddy(editor);
        form->addRow(label, editor);
        // editors_ keeps display order and the table's spelling of each name, which refresh()
        // looks up again.
        editors_.append({name, editor});
    }
    refresh();
}

// The event is never consumed, so the editor still gets its focus.
bool PropertyPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [name, w] : editors_)
            if (w == watched) showDescription(name);
    }
    return QWidget::eventFilter(watched, event);
}

void PropertyPage::showDescription(const QString& property) {
    const PropertyDef* def = control_.propertyTable().find(property);
    // An unknown name leaves the panel's text as it was.
    if (!def) return;
    QString text = def->name;
    if (def->obsolete) text += QStringLiteral(" (obsolete)");
    if (!def->description.isEmpty()) text += u'\n' + def->description;
    description_->setText(text);
}

QWidget* PropertyPage::editor(const QString& property) const {
    for (const auto& e : editors_)
        if (e.first.compare(property, Qt::CaseInsensitive) == 0) return e.second;
    return nullptr;
}

void PropertyPage::refresh() {
    // Setting editor values below raises their change signals; apply() returns early while this is
    // set, so showing a value never writes it back.
    refreshing_ = true;
    const PropertyTable& table = control_.propertyTable();
    for (const auto& [name, w] : editors_) {
        const PropertyDef* def = table.find(name);
        QVariant v;
        try {
            v = def->get(control_);
        } catch (const RuntimeError&) {
            continue;
        }
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(c->findData(v.toInt()));
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            b->setChecked(v.toBool());
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(v.toInt());
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
            d->setValue(v.toDouble());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(def->type == PropertyType::Colour ? colourText(v.toInt()) : v.toString());
        else if (auto* p = qobject_cast<QPushButton*>(w)) {
            const QFont f = v.value<QFont>();
            // Family and point size, such as "Sans, 10.5".
            p->setText(QStringLiteral("%1, %2").arg(f.family()).arg(f.pointSizeF()));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A picture is shown only as present or absent, never drawn.
            if (def->type == PropertyType::Picture)
                l->setText(v.value<QImage>().isNull() ? QStringLiteral("(None)")
                                                      : QStringLiteral("(Picture)"));
            else
                l->setText(def->type == PropertyType::Colour ? colourText(v.toInt()) : v.toString());
        }
    }
    refreshing_ = false;
}

void PropertyPage::apply(const QString& property, const QVariant& value) {
    if (refreshing_) return;
    try {
        platform::setProperty(control_.propertyTable(), control_, property, value, control_.ambient(),
                              control_.className());
    } catch (const RuntimeError& e) {
        controlMessage(e.description(), 16, control_.className());
    }
    // Runs after a refusal as well, so an editor holding a refused value shows the control's value
    // again.
    refresh(); // setters clamp and switch other properties
}

} // namespace platform
