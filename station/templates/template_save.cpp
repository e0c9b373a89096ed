/*
 * Saves a template file and its menu row in one file commit, listing the path relative to the
 * program folder when it lies inside.
 */
#include "station/templates/template_save.h"

#include "platform/db/database.h"
#include "platform/db/file_commit.h"
#include "platform/runtime/program_dir.h"

#include <QDir>

namespace station {

void saveListedTemplate(platform::Database& db, const QString& programDir, const QString& path,
                        const QString& name, const std::function<void(const QString&)>& write) {
    const QString listedAs = platform::pathKeptInFolder(programDir, path);
    platform::commitFiles(db, programDir, {{path, write}}, [&] {
        db.execute(QStringLiteral("insert into menu(name,vts) VALUES(?,?)"), {name, listedAs});
        return true;
    });
}

// The listed path stays absolute only for a file outside the program folder, where the next start
// does not finish an interrupted save.
bool templateSaveSurvivesACrash(const QString& programDir, const QString& path) {
    return !QDir::isAbsolutePath(platform::pathKeptInFolder(programDir, path));
}

} // namespace station
