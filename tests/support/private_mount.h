#pragma once
// Runs this test program again in a private mount namespace, where a folder can be
// made read-only or given a tiny file system without touching the machine. Needs
// user namespaces (the unshare tool); without them the caller skips.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testing_support {

enum class FolderMount {
    ReadOnly, // the folder as it is, but read-only
    Full,     // an empty 64 kB file system in the folder
};

struct ChildRun {
    int exitCode = -1;
    QByteArray output;
};

// Runs this program with `args` after mounting `folder` as asked; nothing when the
// namespace or the mount could not be made.
inline std::optional<ChildRun>
runWithMountedFolder(FolderMount mount, const QString& folder, const QStringList& args,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    constexpr int kNoMount = 77;
    const QString prepare =
        mount == FolderMount::ReadOnly
            ? QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"")
            : QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\"");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"),
            QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                        prepare + QStringLiteral(" || exit %1; shift; exec \"$@\"").arg(kNoMount),
                        QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath()} +
                args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return std::nullopt;
    const QByteArray output = p.readAllStandardOutput();
    // unshare itself failing exits before the program could say it started.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == kNoMount || !output.startsWith("started\n"))
        return std::nullopt;
    return ChildRun{p.exitCode(), output.mid(8)};
}

} // namespace testing_support
