#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>

class QEvent;

// Keeps one video view registered under its current native window id: added when
// made, moved when the view's id changes, taken out when destroyed. The view's
// owner makes it once the native window exists and keeps it as long as the view.
// GUI thread only.
class VideoViewRegistration : public QObject {
public:
  using WindowId = std::function<quintptr()>;
  // Hears every id the view is registered under (0 once its window is gone).
  using Moved = std::function<void(quintptr window_id)>;

  VideoViewRegistration(QObject* view, WindowId window_id, Moved moved = Moved());
  ~VideoViewRegistration() override;
  VideoViewRegistration(const VideoViewRegistration&) = delete;
  VideoViewRegistration& operator=(const VideoViewRegistration&) = delete;

  quintptr WindowIdRegistered() const { return registered_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Register();
  void Unregister();

  QObject* view_;
  WindowId window_id_;
  Moved moved_;
  quintptr registered_ = 0;
};
