#pragma once
// What the template windows need of the program around them: the program folder, the open
// program database, the rebuild of the main window's "define" menu and the clock. The main
// window offers it through MainTemplateHost; tests give their own.
#include <QDateTime>
#include <QString>

namespace platform {
class Database;
}

namespace station {

class frm_main;

class TemplateHost {
  public:
    virtual ~TemplateHost() = default;
    virtual QString programDir() const = 0;
    // The program database the main window keeps open.
    virtual platform::Database& database() = 0;
    // Rebuilds the "define" menu from table menu (the main window's menu_zdy).
    virtual void rebuildCustomMenu() = 0;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

// The main window as the template windows' host.
class MainTemplateHost : public TemplateHost {
  public:
    explicit MainTemplateHost(frm_main& main) : main_(main) {}
    QString programDir() const override;
    platform::Database& database() override;
    void rebuildCustomMenu() override;

  private:
    frm_main& main_;
};

} // namespace station
