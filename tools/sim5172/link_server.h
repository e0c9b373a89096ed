#pragma once

#include "tools/sim5172/control.h"
#include "tools/sim5172/pty_link.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

class QSocketNotifier;

namespace sim {

// Serves a Simulator on a PtyLink: reads requests, sends replies paced by the baud rate
// (10 bits a byte), and takes control lines from a descriptor (standard input).
class LinkServer : public QObject {
    Q_OBJECT
  public:
    // device: the instrument (default) or the load unit of the simulator.
    LinkServer(Simulator& sim, PtyLink& link, bool verbose, Instrument* device = nullptr,
               QObject* parent = nullptr);
    ~LinkServer() override;

    // Control lines are read from fd and answered on answerFd; -1 disables control.
    void listenForControl(int fd, int answerFd);

  signals:
    void quitRequested();

  private:
    void watchMaster();
    void onMasterReadable();
    void onControlReadable();
    void pump();
    void hangupAndReopen();
    void log(const QString& text) const;

    Simulator& sim_;
    Instrument& device_;
    PtyLink& link_;
    bool verbose_;
    QElapsedTimer clock_;
    std::unique_ptr<QSocketNotifier> masterNotifier_;
    std::unique_ptr<QSocketNotifier> controlNotifier_;
    int controlFd_ = -1;
    int answerFd_ = -1;
    QByteArray controlBuffer_;
    QTimer pacer_;
    std::deque<Outgoing> queue_;
    qsizetype sent_ = 0;
    bool started_ = false;
    double startMs_ = 0;
    long repliesSent_ = 0; // replies whose last byte has gone out
};

} // namespace sim
