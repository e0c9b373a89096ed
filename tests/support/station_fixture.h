#pragma once
// What window tests set up before their first step: a temporary program folder
// (database, shipped books, record files), scripted dialogs, and the main window
// over that folder with its own station state.
#include "support/staged_files.h"

#include "platform/db/station_database.h"
#include "platform/serial/byte_transport.h"
#include "platform/ui/scripted_dialog_service.h"
#include "station/main/frm_main.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// What a temporary program folder holds; the parts combine.
enum FolderContent : unsigned {
    EmptyFolder = 0,
    WithDatabase = 1,    // a fresh fdj97.mdb
    WithBooks = 2,       // the staged workbook templates
    WithRecordFiles = 4, // save.vts and the qx97/ folder of saved records
};

class ProgramFolder {
  public:
    explicit ProgramFolder(unsigned content = WithDatabase | WithBooks) {
        if (content & WithDatabase) platform::createStationDatabase(platform::stationDatabasePath(path()));
        if (content & WithBooks) copyStaged(path(), stagedBooks());
        if (content & WithRecordFiles) {
            copyStaged(path(), {QStringLiteral("save.vts")});
            QDir(path()).mkdir(QStringLiteral("qx97"));
        }
    }
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // One statement on the folder's database, outside any window.
    void exec(const QString& sql, const QVariantList& params = {}) const {
        platform::Database db = platform::openStationDatabase(path());
        db.execute(sql, params);
        db.close();
    }

  private:
    QTemporaryDir dir_;
};

// Scripted dialogs, installed for as long as the object lives.
struct ScriptedDialogs {
    platform::ScriptedDialogService service;
    platform::ScopedDialogs installed{service};
};

// The main window over a fresh program folder. The load step is the test's to run.
struct MainWindowFixture {
    ProgramFolder folder;
    station::StationState state;
    std::unique_ptr<station::frm_main> frm;

    explicit MainWindowFixture(unsigned content = WithDatabase | WithBooks, station::FrmMainHooks hooks = {},
                               std::unique_ptr<platform::ByteTransport> transport = {})
        : folder(content) {
        state.program_dir = folder.path();
        frm = std::make_unique<station::frm_main>(state, std::move(hooks), std::move(transport));
    }
    // As the unload step: the search result first, then the database.
    ~MainWindowFixture() {
        state.search_rs = platform::Recordset();
        if (state.main_db.isOpen()) state.main_db.close();
    }
};

} // namespace testing_support
