#pragma once
// The instrument simulator on a pty for integration tests: started from the
// staged program folder at 57600 baud, reachable as COM<port> through
// STATION_COM<port>, driven by its control lines. Its waits end on the
// simulator's own signs of life; the limits only catch one that never comes,
// so they are far beyond what a machine with every core busy needs.
#include "platform/runtime/wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

class SimFixture {
  public:
    static constexpr int kPatienceMs = 60000;

    static QString program() { return QStringLiteral(STATION_STAGE_DIR "/sim5172"); }
    static bool available() { return QFileInfo::exists(program()); }

    // Starts the simulator and points STATION_COM<port> at its link.
    bool start(int port, int baud = 57600, const QStringList& extra = {}) {
        port_ = port;
        baud_ = baud;
        if (!dir_.isValid()) return false;
        link_ = dir_.path() + QStringLiteral("/ttySIM");
        process_.start(program(), QStringList{"--link", link_, "--baud", QString::number(baud)} + extra);
        if (!process_.waitForStarted(kPatienceMs)) return false;
        qputenv(QStringLiteral("STATION_COM%1").arg(port).toLatin1().constData(), link_.toLocal8Bit());
        return platform::waitUntil([this] { return QFileInfo::exists(link_); }, kPatienceMs);
    }

    // One control line; its answer ("ok ..." or "error ...").
    QString control(const QString& line) {
        process_.write(line.toUtf8() + '\n');
        for (;;) {
            if (!platform::waitUntil([this] { return process_.canReadLine(); }, kPatienceMs)) return {};
            const QString answer = QString::fromUtf8(process_.readLine()).trimmed();
            if (!answer.startsWith(QLatin1String("ready"))) return answer; // its start-up line may come late
        }
    }

    // Command bytes received since the last clear, as two-digit hex texts.
    QStringList history() {
        const QString h = control(QStringLiteral("history"));
        return h.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    int port() const { return port_; }
    int baud() const { return baud_; }
    QString link() const { return link_; }

    ~SimFixture() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("quit\n");
        if (!process_.waitForFinished(2000)) process_.kill();
        process_.waitForFinished(1000);
    }

  private:
    QTemporaryDir dir_;
    QProcess process_;
    QString link_;
    int port_ = 0;
    int baud_ = 57600;
};

} // namespace testing_support
