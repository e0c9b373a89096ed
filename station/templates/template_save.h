#pragma once
// A designed template is its file and its row in table menu: both are there, or neither.
#include <QString>

#include <functional>

namespace platform {
class Database;
}

namespace station {

// Writes the template at `path` through write(path to write to) and lists it in `menu` as
// (name, listedAs), as one unit: a failure or a kill at any point leaves the file that was at
// `path` before (or none) and no new row; once this returns, both survive a power cut. Raises
// the failure.
void saveListedTemplate(platform::Database& db, const QString& path, const QString& name,
                        const QString& listedAs, const std::function<void(const QString&)>& write);

// At start: puts back the files of template saves that a kill or a power cut interrupted,
// and clears what those saves left beside the listed templates (their paths kept relative to
// `programDir`) and in its template folder.
void finishInterruptedTemplateSaves(platform::Database& db, const QString& programDir);

} // namespace station
