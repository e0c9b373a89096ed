#pragma once
// Repair and compaction of the station database file. Both close the database
// through the main window's unload step, work on the file with a connection of
// their own, and open everything again through the main window's load step.

#include <QString>

#include <functional>

namespace station {

inline constexpr const char* kRepairSucceeded = "database repaired,Success!";
inline constexpr const char* kRepairFailed = "Data base repair is not succeed,please close and try again!";
inline constexpr const char* kCompactSucceeded = "databae compressed,Success!";
inline constexpr const char* kCompactFailed = "Data base compress is not succeed,please close and try again!";
inline constexpr const char* kCompactTempName = "tmp.mdb";

// The main window's steps the commands run around the file work.
struct UpkeepSteps {
    // The unload handler: writes `sys` back and closes the database. Reports its own errors.
    std::function<void()> unloadStep;
    // The load handler: opens the database again and repeats the start-up. Reports its own
    // errors; returns false when it did not run through (the database is then not usable).
    std::function<bool()> loadStep;
    // Unloads the main window after a failure.
    std::function<void()> unloadWindow;
};

// Points inside the compaction where a test can make it fail (by throwing).
enum class CompactStep {
    StaleCopyRemoved, // a copy left by an earlier compaction is gone
    Checked,          // the database passed its check, not yet compacted
    Compacted,        // the database is compacted in place, not yet checked again
};

class DatabaseUpkeep {
  public:
    explicit DatabaseUpkeep(QString programDir, UpkeepSteps steps);

    // "repair": checks the file, rebuilds its indexes; success needs a sound file and a reload.
    bool repair();
    // "compress": compacts fdj97.mdb in place through the engine, as one transaction, so the
    // file is whole at every moment and other connections to it lose nothing.
    bool compact();

    // Tests only: called at each CompactStep; whatever it throws fails the compaction there.
    void setFaultHook(std::function<void(CompactStep)> hook) { faultHook_ = std::move(hook); }

    QString databasePath() const;
    QString tempPath() const;

    // True while any connection of this process has `path` open.
    static bool isOpenInProcess(const QString& path);

  private:
    void compactFile();
    void fault(CompactStep step) const;
    void failCompaction();

    QString dir_;
    UpkeepSteps steps_;
    std::function<void(CompactStep)> faultHook_;
};

} // namespace station
