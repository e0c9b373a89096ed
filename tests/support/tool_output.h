#pragma once
// Runs a command-line tool (pdftotext, pdfinfo, unzip, ...) for a test to look at
// what a file holds.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

// What the tool wrote to standard output; empty when it did not finish in time.
inline QString toolOutput(const QString& program, const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testing_support
