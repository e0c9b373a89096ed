#pragma once
// A window timer: ticks every Interval milliseconds while Enabled. Interval 0
// means it never ticks, even when enabled; a negative interval is error 380.
// Changing the interval of an enabled timer starts its count again.
#include <QObject>
#include <QTimer>

namespace platform {

class Timer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
  public:
    explicit Timer(QObject* parent = nullptr);

    int interval() const { return interval_; }
    void setInterval(int ms); // raises error 380 for ms < 0
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    // Whether a tick is pending now: enabled with a non-zero interval.
    bool isRunning() const { return timer_.isActive(); }

  signals:
    void tick();

  private:
    void update();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

} // namespace platform
