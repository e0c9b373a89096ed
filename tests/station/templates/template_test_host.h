#pragma once
// A program folder with the database and the blank template in mode/, and a host over it
// that counts the "define" menu rebuilds and gives a fixed clock.
#include "support/station_fixture.h"

#include "platform/db/station_database.h"
#include "station/templates/template_format.h"
#include "station/templates/template_host.h"

#include <QDir>
#include <QFile>

namespace testing_support {

struct TemplateFolder {
    ProgramFolder folder{WithDatabase};
    TemplateFolder() {
        QDir(folder.path()).mkdir(QStringLiteral("mode"));
        const QString blank = QString::fromUtf16(station::kBlankTemplateName);
        QFile::copy(QStringLiteral(STATION_DEFAULTS_DIR "/mode/") + blank,
                    folder.path() + QStringLiteral("/mode/") + blank);
    }
    QString mode(const QString& name = {}) const { return folder.path() + QStringLiteral("/mode/") + name; }
    // (id, name, vts) rows of table menu in id order.
    QList<QStringList> menuRows() const {
        platform::Database db = platform::openStationDatabase(folder.path());
        platform::Recordset rs =
            db.openRecordset(QStringLiteral("select id, name, vts from menu order by id"));
        QList<QStringList> rows;
        for (; !rs.eof(); rs.moveNext())
            rows.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()});
        rs.close();
        db.close();
        return rows;
    }
};

class TestTemplateHost : public station::TemplateHost {
  public:
    explicit TestTemplateHost(const QString& dir) : dir_(dir), db_(platform::openStationDatabase(dir)) {}
    ~TestTemplateHost() override { db_.close(); }
    QString programDir() const override { return dir_; }
    platform::Database& database() override { return db_; }
    void rebuildCustomMenu() override { ++rebuilds; }
    QDateTime now() const override { return clock; }

    int rebuilds = 0;
    QDateTime clock{QDate(2026, 3, 4), QTime(9, 5, 7)};

  private:
    QString dir_;
    platform::Database db_;
};

} // namespace testing_support
