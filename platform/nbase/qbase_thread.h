#pragma once

#include <QObject>
#include <thread>

namespace nbase {

// An operating-system thread whose body is Run. A QObject so that it can take part in
// Qt ownership, but it runs no Qt event loop.
class QBaseThread : public QObject {
  Q_OBJECT

public:
  explicit QBaseThread(QObject* parent = nullptr);
  // Waits for a thread that is still running.
  ~QBaseThread() override;

  // Starts the thread; false when the system refused it.
  bool Create();
  // Waits for the thread to end. A thread that cannot be waited for (the caller is
  // the thread itself) is let go instead.
  void Join();

  // Default-constructed while no thread runs.
  std::thread::id thread_id() const { return thread_id_; }

protected:
  virtual void Run() = 0;

private:
  std::thread thread_;
  std::thread::id thread_id_;
};

}  // namespace nbase
