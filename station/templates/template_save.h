#pragma once
// A designed template is its file and its row in table menu: both are there, or neither; through
// a crash only inside the program folder.
#include <QString>

#include <functional>

namespace platform {
class Database;
}

namespace station {

// Writes the template at `path` through write(path to write to) and lists it in `menu` as
// `name` with its path kept relative to `programDir` when it lies inside, as one unit
// (platform::commitFiles): a failure at any point leaves the file that was at `path` before (or
// none) and no new row, and so does a kill inside `programDir`, where the next start finishes
// the save. Outside it, where the program never tidies up, a kill can leave the new file without
// its row and "<path>.saving" or "<path>.previous" beside it. Once this returns, file and row
// survive a power cut. Raises the failure.
void saveListedTemplate(platform::Database& db, const QString& programDir, const QString& path,
                        const QString& name, const std::function<void(const QString&)>& write);

// Whether a kill during saveListedTemplate of `path` still leaves file and row, or neither: only
// inside `programDir`.
bool templateSaveSurvivesACrash(const QString& programDir, const QString& path);

} // namespace station
