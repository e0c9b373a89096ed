/*
 * A window that hosts one control class from a loaded library on a design surface, with its
 * property pages, class information and buttons beside it. The constructor loads the library and
 * creates the control; if either step fails, it records problem_, control_ stays empty, and save
 * reports problem_. placeControl, settleControl and buildPages run in that order whenever a
 * control is made: at construction, and again in load, which replaces the control with a new one
 * filled from a stored bag. Custom pages signal their edits through changedChanged, which enables
 * Apply; apply pushes each changed page into the control and then refreshes the generated page.
 */
#include "tools/zdesign/design_window.h"

#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/property_page.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/screen_place.h"
#include "tools/zdesign/bag_file.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zdesign {

DesignWindow::DesignWindow(const QString& library, const QString& progId, QWidget* parent)
    : QWidget(parent), library_(library), progId_(progId) {
    setWindowTitle(QStringLiteral("Control design - %1").arg(progId));
    auto* layout = new QHBoxLayout(this);
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("designSurface"));
    surface_->setAccessibleName(QStringLiteral("design surface"));
    surface_->setMinimumSize(520, 300);
    surface_->setAutoFillBackground(true);
    QPalette pal = surface_->palette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xE9, 0xD8));
    surface_->setPalette(pal);
    layout->addWidget(surface_, 1);

    auto* side = new QVBoxLayout;
    pages_ = new QTabWidget(this);
    side->addWidget(pages_, 1);
    classInfo_ = new QLabel(this);
    classInfo_->setObjectName(QStringLiteral("classInfo"));
    classInfo_->setWordWrap(true);
    classInfo_->setTextFormat(Qt::PlainText);
    side->addWidget(classInfo_);
    auto* buttons = new QHBoxLayout;
    apply_ = new QPushButton(QStringLiteral("&Apply"), this);
    apply_->setEnabled(false);
    about_ = new QPushButton(QStringLiteral("A&bout..."), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Save..."), this);
    auto* loadButton = new QPushButton(QStringLiteral("&Load..."), this);
    runMode_ = new QCheckBox(QStringLiteral("&Run mode"), this);
    for (QWidget* w :
         {static_cast<QWidget*>(apply_), static_cast<QWidget*>(about_), static_cast<QWidget*>(saveButton),
          static_cast<QWidget*>(loadButton), static_cast<QWidget*>(runMode_)})
        buttons->addWidget(w);
    side->addLayout(buttons);
    layout->addLayout(side);

    connect(apply_, &QPushButton::clicked, this, &DesignWindow::apply);
    connect(about_, &QPushButton::clicked, this, [this] {
        // About is called by name, so a control without such a method is simply not called.
        if (control_) QMetaObject::invokeMethod(control_, "About");
    });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the property bag"), {},
                                                          QStringLiteral("Stored control (*.json)"));
        QString error;
        // An empty path means the dialog was cancelled, and nothing is saved or reported.
        if (!path.isEmpty() && !save(path, &error)) platform::controlMessage(error, 48, windowTitle());
    });
    connect(loadButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load a property bag"), {},
                                                          QStringLiteral("Stored control (*.json)"));
        QString error;
        if (!path.isEmpty() && !load(path, &error)) platform::controlMessage(error, 48, windowTitle());
    });
    connect(runMode_, &QCheckBox::toggled, this, [this](bool on) {
        // Goes through the control's site, as placeControl does, so a later control picks up the
        // same mode from the checkbox.
        if (control_) platform::ControlSite::attach(control_)->setUserMode(on);
    });

    auto& registry = platform::ClassRegistry::instance();
    const auto loaded = registry.loadLibrary(library_);
    // When the library fails, its message is shown on the surface and the constructor stops,
    // leaving no control and no pages.
    if (!loaded.ok) {
        problem_ = loaded.message;
        auto* note = new QLabel(problem_, surface_);
        note->setWordWrap(true);
        note->setGeometry(10, 10, 480, 80);
        return;
    }
    auto* control = qobject_cast<platform::UserControl*>(registry.create(progId_, surface_));
    if (!control) {
        problem_ = QStringLiteral("%1 offers no control class %2.").arg(library_, progId_);
        return;
    }
    // placeControl sets control_ and its site first; InitProperties then gives the new control its
    // defaults, before settleControl sizes and shows it and buildPages builds pages from it.
    placeControl(control);
    control->InitProperties();
    settleControl(*control);
    buildPages();
    showClassInfo();
}

QString DesignWindow::classInfo() const {
    return classInfo_->text();
}

void DesignWindow::showClassInfo() {
    // What the library registered: the class's description, then its type library's.
    const auto& registry = platform::ClassRegistry::instance();
    QStringList lines;
    QString description = registry.description(progId_);
    // When the registry has no description, the control's own property table supplies one.
    if (description.isEmpty() && control_) description = control_->propertyTable().description();
    if (!description.isEmpty()) lines << description;
    // The type library is looked up by the part of the class name before the first dot:
    // "Lib.Gauge" gives "Lib".
    if (const auto library = registry.typeLibrary(progId_.section(u'.', 0, 0))) {
        lines << QStringLiteral("%1 %2.%3 - %4")
                     .arg(library->name)
                     .arg(library->majorVersion)
                     .arg(library->minorVersion)
                     .arg(library->helpString);
    }
    classInfo_->setText(lines.join(u'\n'));
}

void DesignWindow::placeControl(platform::UserControl* control) {
    control_ = control;
    // The name is the class's last part plus "1": "Lib.Gauge" becomes "Gauge1", both as object
    // name and site name.
    control->setObjectName(progId_.section(u'.', -1) + QStringLiteral("1"));
    auto* site = platform::ControlSite::attach(control);
    site->setName(control->objectName());
    site->setDisplayName(control->objectName());
    // User mode follows the checkbox, so a control made by load keeps the current run mode.
    site->setUserMode(runMode_->isChecked());
}

void settleControl(platform::UserControl& control) {
    control.setGeometry(20, 20, 320, 60);
    // Told at once, shown or not: a self-sizing control takes its own size here.
    QResizeEvent resized(control.size(), QSize());
    // The resize event is sent directly, so a self-sizing control sees its starting size before it
    // is shown.
    QCoreApplication::sendEvent(&control, &resized);
    control.show();
}

namespace {

// Pages taller than the screen scroll, so the window and its buttons fit on it.
QScrollArea* scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // Only the height scrolls: the page keeps its width, and a vertical scroll bar beside it.
    const int pageWidth = std::max(page->minimumWidth(), page->sizeHint().width());
    area->setMinimumWidth(pageWidth + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace

void DesignWindow::fitTo(const QRect& freeArea) {
    // The size that shows every page whole, no larger than the free area less a title bar.
    QSize grow;
    for (int i = 0; i < pages_->count(); ++i) {
        auto* area = qobject_cast<QScrollArea*>(pages_->widget(i));
        if (!area || !area->widget()) continue;
        // For each page, how much more it wants than its scroll area's hint; grow keeps the
        // largest such amount over all pages.
        grow = grow.expandedTo(area->widget()->sizeHint() - area->sizeHint());
    }
    // expandedTo(0, 0) drops any negative growth, which occurs when every page already fits.
    const QSize want = sizeHint() + grow.expandedTo(QSize(0, 0));
    const QSize room = freeArea.size() - QSize(0, platform::kTitleBarAllowance);
    // Capped at the free area, yet never below minimumSizeHint, even if that is larger than the
    // room.
    resize(want.boundedTo(room).expandedTo(minimumSizeHint()));
    move(platform::screenPlace(freeArea, frameGeometry().size()));
}

void DesignWindow::buildPages() {
    // removeTab does not delete the widget, so each scroll area is deleted here, and its page goes
    // with it as a child.
    while (pages_->count() > 0) {
        QWidget* w = pages_->widget(0);
        pages_->removeTab(0);
        delete w;
    }
    customPages_.clear();
    generated_ = new platform::PropertyPage(*control_, pages_);
    pages_->addTab(scrolled(generated_), QStringLiteral("Properties"));
    QStringList names;
    // PropertyPages is optional; a control without it gets only the generated page.
    if (control_->metaObject()->indexOfMethod("PropertyPages()") >= 0)
        QMetaObject::invokeMethod(control_, "PropertyPages", Q_RETURN_ARG(QStringList, names));
    const QString libraryName = progId_.section(u'.', 0, 0);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("Standard")))
            continue; // the generated page edits fonts, colours and pictures
        // Each page class is named within the control's library: "Lib" plus "GaugePage" gives
        // "Lib.GaugePage". Names the registry cannot create are skipped.
        QWidget* page = platform::ClassRegistry::instance().create(libraryName + u'.' + name, pages_);
        if (!page) continue;
        QMetaObject::invokeMethod(page, "SelectionChanged",
                                  Q_ARG(QList<QWidget*>, QList<QWidget*>{control_.data()}));
        // The connection is made only when the page declares the signal, since the old-style
        // connect is checked only at run time.
        if (page->metaObject()->indexOfSignal("changedChanged(bool)") >= 0)
            connect(page, SIGNAL(changedChanged(bool)), this, SLOT(pageChanged()));
        pages_->addTab(scrolled(page), page->windowTitle().isEmpty() ? name : page->windowTitle());
        customPages_ << page;
    }
}

void DesignWindow::pageChanged() {
    // Apply is enabled when any page reports Changed as true; a page without a Changed method
    // counts as unchanged, because invokeMethod returns false.
    bool any = false;
    for (const auto& page : customPages_) {
        bool changed = false;
        if (page && QMetaObject::invokeMethod(page, "Changed", Q_RETURN_ARG(bool, changed)) && changed)
            any = true;
    }
    apply_->setEnabled(any);
}

void DesignWindow::apply() {
    for (const auto& page : customPages_) {
        bool changed = false;
        if (!page || !QMetaObject::invokeMethod(page, "Changed", Q_RETURN_ARG(bool, changed)) || !changed)
            continue;
        QMetaObject::invokeMethod(page, "ApplyChanges");
        QMetaObject::invokeMethod(page, "clearChanged");
    }
    // The generated page is refreshed after the custom pages apply, since they may have changed
    // the properties it shows.
    if (generated_) generated_->refresh();
    apply_->setEnabled(false);
}

bool DesignWindow::save(const QString& path, QString* error) {
    if (!control_) {
        if (error) *error = problem_;
        return false;
    }
    StoredControl stored{progId_, {}};
    // The class stored is this window's progId_, and the bag is whatever WriteProperties puts into
    // the empty one.
    control_->WriteProperties(stored.bag);
    return saveBag(path, stored, error);
}

bool DesignWindow::load(const QString& path, QString* error) {
    const std::optional<StoredControl> stored = loadBag(path, error);
    if (!stored) return false;
    // Class names are compared without regard to case.
    if (stored->progId.compare(progId_, Qt::CaseInsensitive) != 0) {
        if (error) *error = QStringLiteral("%1 holds a %2, not a %3.").arg(path, stored->progId, progId_);
        return false;
    }
    // The new control is made before the old one is deleted, so a failure here leaves the current
    // control and its pages as they were.
    auto* control =
        qobject_cast<platform::UserControl*>(platform::ClassRegistry::instance().create(progId_, surface_));
    if (!control) {
        if (error) *error = problem_;
        return false;
    }
    delete control_;
    placeControl(control);
    // ReadProperties takes the place of InitProperties, so the new control starts from the stored
    // bag.
    control->ReadProperties(stored->bag);
    settleControl(*control);
    buildPages();
    return true;
}

} // namespace zdesign
