#pragma once
// A designed template is its file and its row in table menu: both are there, or neither.
#include <QString>

#include <functional>

namespace platform {
class Database;
}

namespace station {

// Writes the template at `path` through write(path to write to) and lists it in `menu` as
// `name` with its path kept relative to `programDir` when it lies inside, as one unit
// (platform::commitFiles): a failure or a kill at any point leaves the file that was at `path`
// before (or none) and no new row; once this returns, both survive a power cut. Raises the
// failure.
void saveListedTemplate(platform::Database& db, const QString& programDir, const QString& path,
                        const QString& name, const std::function<void(const QString&)>& write);

} // namespace station
