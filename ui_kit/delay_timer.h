#pragma once

#include <QTimer>
#include <functional>

// A single-shot delay that widgets wait on, so tests can drive time themselves.
class DelayTimer {
public:
  virtual ~DelayTimer() = default;

  virtual void Start(int delay_ms) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;

  void SetTimeout(std::function<void()> timeout) { timeout_ = std::move(timeout); }

protected:
  void Fire() {
    if (timeout_) {
      timeout_();
    }
  }

private:
  std::function<void()> timeout_;
};

// The real delay: a QTimer that keeps running until stopped, as its owner stops
// it when it fires.
class QtDelayTimer : public DelayTimer {
public:
  QtDelayTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
  }

  void Start(int delay_ms) override { timer_.start(delay_ms); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

private:
  QTimer timer_;
};
