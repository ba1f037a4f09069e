#include "platform/agora_rtc/rtc_video_pump.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <map>
#include <mutex>
#include <set>

#include "platform/agora_rtc/rtc_test_pattern.h"
#include "platform/agora_rtc/rtc_video_frame_event.h"
#include "platform/video_views/video_view_registry.h"

namespace agora {
namespace rtc {
namespace {

constexpr int kFrameIntervalMs = 66;
const QSize kFrameSize(320, 240);

// The view is a window id, looked up in the table of video views at each frame:
// an id that no live view holds gets nothing.
struct Canvas {
  quintptr view = 0;
  uid_t uid = 0;
};

struct PumpState {
  std::mutex mutex;
  // Keyed by uid for remote parties; the local canvas is kept apart.
  std::map<uid_t, Canvas> remote;
  std::set<uid_t> present;
  Canvas local;
  bool has_local = false;
  bool started = false;
  int frame = 0;
};

PumpState& Pump() {
  static PumpState state;
  return state;
}

void SendFrames() {
  std::map<uid_t, Canvas> remote;
  Canvas local;
  bool has_local;
  int frame;
  {
    std::lock_guard<std::mutex> lock(Pump().mutex);
    for (const auto& entry : Pump().remote) {
      if (Pump().present.count(entry.first) != 0) {
        remote.insert(entry);
      }
    }
    local = Pump().local;
    has_local = Pump().has_local;
    frame = ++Pump().frame;
  }
  const auto send = [frame](const Canvas& canvas) {
    if (QObject* view = VideoViewRegistry::Find(canvas.view)) {
      QCoreApplication::postEvent(
          view, new VideoFrameEvent(canvas.uid, DrawTestPattern(canvas.uid, frame, kFrameSize)));
    }
  };
  for (const auto& entry : remote) {
    send(entry.second);
  }
  if (has_local) {
    send(local);
  }
}

// The timer lives on the application's thread, made there on first use.
void StartOnce() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(Pump().mutex);
    if (Pump().started) {
      return;
    }
    Pump().started = true;
  }
  QMetaObject::invokeMethod(app, [app] {
    auto* timer = new QTimer(app);
    QObject::connect(timer, &QTimer::timeout, app, &SendFrames);
    timer->start(kFrameIntervalMs);
  });
}

}  // namespace

void RtcVideoPump::Bind(const VideoCanvas& canvas, bool local) {
  // The SDK's view handle carries the window id; it is never read as an object.
  const auto view = reinterpret_cast<quintptr>(canvas.view);
  {
    std::lock_guard<std::mutex> lock(Pump().mutex);
    if (local) {
      Pump().local = {view, canvas.uid};
      Pump().has_local = view != 0;
    } else if (view == 0) {
      Pump().remote.erase(canvas.uid);
    } else {
      Pump().remote[canvas.uid] = {view, canvas.uid};
    }
  }
  if (view != 0) {
    StartOnce();
  }
}

void RtcVideoPump::UnbindAll() {
  std::lock_guard<std::mutex> lock(Pump().mutex);
  Pump().remote.clear();
  Pump().has_local = false;
}

void RtcVideoPump::SetPresent(uid_t uid, bool present) {
  std::lock_guard<std::mutex> lock(Pump().mutex);
  if (present) {
    Pump().present.insert(uid);
  } else {
    Pump().present.erase(uid);
  }
}

void RtcVideoPump::ClearPresent() {
  std::lock_guard<std::mutex> lock(Pump().mutex);
  Pump().present.clear();
}

int RtcVideoPump::BoundCount() {
  std::lock_guard<std::mutex> lock(Pump().mutex);
  return static_cast<int>(Pump().remote.size()) + (Pump().has_local ? 1 : 0);
}

}  // namespace rtc
}  // namespace agora
