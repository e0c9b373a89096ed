#include "platform/ui/accessibility.h"

#include "platform/press/press.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>

#include <algorithm>
#include <mutex>

namespace platform {

QString ShownText::text(int startOffset, int endOffset) const {
    const QString all = shownText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int ShownText::characterCount() const {
    return int(shownText().size());
}

void ShownText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

QString ShownText::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = std::max(offset, characterCount());
    return {};
}

namespace {

// The closed list keeps the current item selected, so a screen reader reads the value
// from the list as it does from an open one. A list filled with the combo's signals
// blocked says nothing of its new item, but the combo repaints to show it: that is the
// moment to look, as for the read-outs.
class ComboSelectionFollower : public QObject {
  public:
    explicit ComboSelectionFollower(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { selectCurrent(); });
        selectCurrent();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) selectCurrent();
        return false;
    }

  private:
    void selectCurrent() {
        QAbstractItemView* view = combo_->view();
        if (!view || !view->selectionModel() || view->isVisible()) return;
        QItemSelectionModel* selection = view->selectionModel();
        const QModelIndex current =
            combo_->model()->index(combo_->currentIndex(), combo_->modelColumn(), combo_->rootModelIndex());
        if (!current.isValid()) {
            if (selection->hasSelection()) selection->clearSelection();
        } else if (selection->selectedIndexes() != QModelIndexList{current}) {
            selection->select(current, QItemSelectionModel::ClearAndSelect);
        }
    }

    QComboBox* combo_;
};

// An item of a combo's list. Qt's own places the items by the list's last layout even
// while the list is closed, so they read as showing and focusable at the screen's corner,
// in hidden windows too; this one is on screen only while its list is.
class ComboItemAccessible : public QAccessibleInterface {
  public:
    ComboItemAccessible(QAbstractItemView* view, const QModelIndex& index) : view_(view), index_(index) {}

    QModelIndex index() const { return index_; }
    bool isValid() const override { return view_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Description) return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        const QString name = index_.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QRect rect() const override { return shown() ? placed() : QRect(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool onScreen = shown();
        const Qt::ItemFlags flags = index_.flags();
        s.invisible = !onScreen;
        s.disabled = !(flags & Qt::ItemIsEnabled);
        s.selectable = bool(flags & Qt::ItemIsSelectable);
        s.focusable = onScreen && s.selectable;
        if (QItemSelectionModel* selection = view_->selectionModel()) {
            s.selected = selection->isSelected(index_);
            s.focused = onScreen && selection->currentIndex() == index_;
        }
        return s;
    }

  private:
    QRect placed() const {
        const QRect r = view_->visualRect(index_);
        return r.isEmpty() ? QRect() : r.translated(view_->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    bool shown() const {
        return isValid() && view_->isVisible() &&
               placed().intersects(
                   QRect(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size()));
    }

    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
};

// A combo's list with its items, one interface for each, kept while the item lives so that
// a screen reader's object stays the same across the list's changes.
class ComboListAccessible : public QAccessibleWidget {
  public:
    ComboListAccessible(QAbstractItemView* view, QComboBox* combo)
        : QAccessibleWidget(view, QAccessible::List), combo_(combo) {}
    ~ComboListAccessible() override {
        for (const QMetaObject::Connection& c : std::as_const(watch_))
            QObject::disconnect(c);
        for (QAccessible::Id id : std::as_const(byRow_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(combo_); }
    int childCount() const override {
        return combo_ ? combo_->model()->rowCount(combo_->rootModelIndex()) : 0;
    }
    QAccessibleInterface* child(int row) const override {
        const QModelIndex index = indexAt(row);
        if (!index.isValid()) return nullptr;
        follow();
        if (const QAccessible::Id id = byRow_.value(row)) return QAccessible::accessibleInterface(id);
        auto* item = new ComboItemAccessible(view(), index);
        byRow_.insert(row, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const ComboItemAccessible*>(child);
        if (!item || !item->isValid() || item->index().model() != (combo_ ? combo_->model() : nullptr))
            return -1;
        return item->index().row();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!view()->isVisible()) return nullptr;
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

  private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    QModelIndex indexAt(int row) const {
        if (!combo_ || row < 0) return {};
        return combo_->model()->index(row, combo_->modelColumn(), combo_->rootModelIndex());
    }

    // Rows inserted, removed or moved shift the items; each keeps its own, and one whose
    // row is gone goes with it.
    void follow() const {
        QAbstractItemModel* model = combo_->model();
        if (model != model_) {
            for (const QMetaObject::Connection& c : std::as_const(watch_))
                QObject::disconnect(c);
            model_ = model;
            const auto shifted = [this] { stale_ = true; };
            watch_ = {QObject::connect(model, &QAbstractItemModel::rowsInserted, view(), shifted),
                      QObject::connect(model, &QAbstractItemModel::rowsRemoved, view(), shifted),
                      QObject::connect(model, &QAbstractItemModel::rowsMoved, view(), shifted),
                      QObject::connect(model, &QAbstractItemModel::layoutChanged, view(), shifted),
                      QObject::connect(model, &QAbstractItemModel::modelReset, view(), shifted)};
            stale_ = true;
        }
        if (!stale_) return;
        stale_ = false;
        QHash<int, QAccessible::Id> sorted;
        for (QAccessible::Id id : std::as_const(byRow_)) {
            auto* item = static_cast<ComboItemAccessible*>(QAccessible::accessibleInterface(id));
            const QModelIndex index = item ? item->index() : QModelIndex();
            if (index.isValid() && index.model() == model && !sorted.contains(index.row()))
                sorted.insert(index.row(), id);
            else
                QAccessible::deleteAccessibleInterface(id);
        }
        byRow_ = sorted;
    }

    QPointer<QComboBox> combo_;
    mutable QPointer<QAbstractItemModel> model_;
    mutable QList<QMetaObject::Connection> watch_;
    mutable bool stale_ = true;
    mutable QHash<int, QAccessible::Id> byRow_;
};

QAccessibleInterface* comboListFactory(const QString&, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    QWidget* container = view ? view->parentWidget() : nullptr;
    auto* combo = qobject_cast<QComboBox*>(container ? container->parentWidget() : nullptr);
    if (combo && combo->view() == view) return new ComboListAccessible(view, combo);
    return nullptr;
}

// Qt's own combo interface reads the current text as the name; here the label names
// the combo, and the rest is as Qt gives it: the list of items as the first child, the
// current item selected in it, and the edit field, where there is one, as the second.
class ComboAccessible : public QAccessibleWidget {
  public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        followCurrentItem(combo);
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    int childCount() const override { return editField() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && editField()) return QAccessible::queryAccessibleInterface(editField());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (editField() && child->object() == editField()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (editField() && editField()->isVisible() &&
            QRect(editField()->mapToGlobal(QPoint(0, 0)), editField()->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
            // The label that names it, as a buddy.
            for (const auto& [label, relation] : relations(QAccessible::Label)) {
                const QString name = label->text(QAccessible::Name);
                if (!name.isEmpty()) return name;
            }
            return {};
        }
        case QAccessible::Value:
            return editField() ? editField()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (combo()->isEnabled()) names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (!combo()->isEnabled()) return;
            if (combo()->view() && combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction()) return {QStringLiteral("Alt+Down")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    QLineEdit* editField() const { return combo()->isEditable() ? combo()->lineEdit() : nullptr; }

    static void followCurrentItem(QComboBox* combo) {
        if (combo->property("accessibleFollowsItem").toBool()) return;
        combo->setProperty("accessibleFollowsItem", true);
        new ComboSelectionFollower(combo);
    }
};

QAccessibleInterface* comboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

const char* const kReadOut = "accessibleReadOut";

// A read-out reads as its name (what it shows) with its current text through the text
// interface, which the bus carries for labels, as it does for a line edit.
class ReadOutAccessible : public QAccessibleWidget, public ShownText {
  public:
    explicit ReadOutAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return label()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
    QString shownText() const override { return label()->text(); }
};

// Tells assistive technology when a read-out's text changes; QLabel does so only
// for labels without a name of their own.
class ReadOutWatcher : public QObject {
  public:
    explicit ReadOutWatcher(QLabel* label) : QObject(label), label_(label), last_(label->text()) {
        label->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A new text always repaints the label, so the paint request is the moment to look.
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) {
            if (label_->text() != last_) {
                QAccessibleTextUpdateEvent changed(label_, 0, last_, label_->text());
                last_ = label_->text();
                QAccessible::updateAccessibility(&changed);
            }
        }
        return false;
    }

  private:
    QLabel* label_;
    QString last_;
};

const char* const kCaption = "accessibleCaption";

class CaptionAccessible : public QAccessibleWidget {
  public:
    explicit CaptionAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLineEdit*>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* captionFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object && object->property(kCaption).toBool())
        return new CaptionAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

QAccessibleInterface* labelFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel") || !object) return nullptr;
    if (object->property(kReadOut).toBool()) return new ReadOutAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

// Qt's own menu bar navigation (Alt highlights the first entry, arrows move, Enter
// or Down opens, Escape leaves), which the desktop styles here leave off.
class MenuKeysStyle : public QProxyStyle {
  public:
    // The program's own style underneath, so the bar looks as before.
    MenuKeysStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    // The style marks a title only while its menu is open; the title the keyboard is on
    // is marked the same way, so the operator sees where F10 or Alt went.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// F10 works as a tap on Alt: the bar takes or leaves the keyboard.
void tapAlt(QMenuBar* bar) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != bar->window()) target = bar->window();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

} // namespace

void markCaption(QLineEdit* box) {
    installAccessibility();
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(QString()); // its text is its name, the box beside it has its own
    if (box->property(kCaption).toBool()) return;
    box->setProperty(kCaption, true);
    renewInterfaceUnless<CaptionAccessible>(box);
}

void installAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory(comboFactory);
        QAccessible::installFactory(comboListFactory);
        QAccessible::installFactory(labelFactory);
        installPressable();
        QAccessible::installFactory(captionFactory);
    });
}

void markReadOut(QLabel* label) {
    installAccessibility();
    if (label->property(kReadOut).toBool()) return;
    label->setProperty(kReadOut, true);
    renewInterfaceUnless<ReadOutAccessible>(label);
    new ReadOutWatcher(label);
}

void enableMenuBarKeys(QMenuBar* bar) {
    auto* style = new MenuKeysStyle;
    style->setParent(bar);
    bar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { tapAlt(bar); });
}

} // namespace platform
