/*
 * Offers a handle-based player interface callable from different threads while the engines stay on
 * the GUI thread. player_open registers an instance and creates its engine, directly or through
 * the event queue; later calls look the handle up and pass their work to OnEngine. Engine
 * callbacks update cached times and post events to the player's window. player_close removes the
 * handle first and then destroys the engine on the GUI thread.
 */
#include "platform/player/player_api.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/player/multimedia_player_engine.h"
#include "platform/player/player_engine.h"
#include "platform/player/player_notify_event.h"
#include "platform/video_views/video_view_registry.h"

struct PlayerInstance {
  std::string path;
  WId window = 0;
  // Copies for callers on other threads, which must not touch the engine. Duration is filled when
  // the open notification arrives, position by each position report.
  std::atomic<int64_t> duration{0};
  std::atomic<int64_t> position{0};
  std::atomic<int> render_mode{0};
  std::unique_ptr<PlayerEngine> engine;  // GUI thread only
  bool closed = false;                   // GUI thread only
};

namespace {

struct Registry {
  std::mutex mutex;
  // The key is the handle given out. It is only compared here, so an already closed handle is not
  // dereferenced.
  std::map<PlayerInstance*, std::shared_ptr<PlayerInstance>> players;
  PlayerEngineFactory factory;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

// The returned shared pointer keeps the instance alive after the lock is released, even if another
// thread closes the handle meanwhile.
std::shared_ptr<PlayerInstance> Find(PlayerHandle handle) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.players.find(handle);
  return it == registry.players.end() ? nullptr : it->second;
}

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Engines live on the GUI thread. A call made there runs at once when the engine
// exists; everything else is queued behind the engine's creation.
void OnEngine(const std::shared_ptr<PlayerInstance>& player,
              std::function<void(PlayerInstance&)> work) {
  // The thread test comes first because engine may be read only on the GUI thread.
  if (OnGuiThread() && player->engine) {
    if (!player->closed) {
      work(*player);
    }
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return;
  }
  QMetaObject::invokeMethod(
      app,
      [player, work] {
        // Checked again when the work runs: the player may have been closed since, or CreateEngine
        // may have found no window. The work is then dropped.
        if (player->engine && !player->closed) {
          work(*player);
        }
      },
      Qt::QueuedConnection);
}

void CreateEngine(const std::shared_ptr<PlayerInstance>& player) {
  auto* window = qobject_cast<QWidget*>(VideoViewRegistry::Find(player->window));
  // The handle stays valid without an engine; playback calls on it have no effect and no
  // notification is sent.
  if (window == nullptr || player->closed) {
    return;
  }
  QPointer<QWidget> target = window;
  // The engine is owned by the instance and holds these callbacks. A shared pointer in them would
  // form a cycle and keep both alive.
  std::weak_ptr<PlayerInstance> weak = player;
  PlayerEngine::Notify notify = [target, weak](uint32_t code) {
    std::shared_ptr<PlayerInstance> alive = weak.lock();
    if (!target || !alive || alive->closed) {
      return;
    }
    // Stored before the event is posted, so whoever reacts to the event can read the duration from
    // any thread. The engine can still be null if it notifies during its own construction.
    if (code == PlayerNotifyEvent::kOpen && alive->engine) {
      alive->duration = alive->engine->Duration();
    }
    // Posted, not sent: the receiver may close the player in response, which would otherwise
    // destroy the engine inside its own callback. The event queue takes ownership of the event.
    QCoreApplication::postEvent(target, new PlayerNotifyEvent(code));
  };
  PlayerEngine::PositionSink position = [weak](int64_t position_ms) {
    if (std::shared_ptr<PlayerInstance> alive = weak.lock()) {
      alive->position = position_ms;
    }
  };
  // Copied under the lock and called outside it, since a factory that used this interface would
  // block on the non-recursive mutex.
  PlayerEngineFactory factory;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    factory = GetRegistry().factory;
  }
  player->engine =
      factory ? factory(player->path, window, notify, position)
              : std::make_unique<MultimediaPlayerEngine>(player->path, window, notify, position);
}

}  // namespace

void SetPlayerEngineFactory(PlayerEngineFactory factory) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  GetRegistry().factory = std::move(factory);
}

// A non-null handle means the request was accepted, not that the file opened; that result comes as
// a notification.
PlayerHandle player_open(const char* path, WId window, const void* /*params*/) {
  QCoreApplication* app = QCoreApplication::instance();
  if (path == nullptr || window == 0 || app == nullptr) {
    return nullptr;
  }
  auto player = std::make_shared<PlayerInstance>();
  player->path = path;
  player->window = window;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Registered before the engine is created, so the handle can be looked up as soon as it is
    // returned.
    registry.players[player.get()] = player;
  }
  if (OnGuiThread()) {
    CreateEngine(player);
  } else {
    QMetaObject::invokeMethod(
        app, [player] { CreateEngine(player); }, Qt::QueuedConnection);
  }
  return player.get();
}

void player_close(PlayerHandle handle) {
  std::shared_ptr<PlayerInstance> player;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.players.find(handle);
    if (it == registry.players.end()) {
      return;
    }
    player = it->second;
    // Removed at once, so later calls and a second close no longer find the handle.
    registry.players.erase(it);
  }
  // The captured pointer keeps the instance alive until this runs. Setting closed first makes work
  // still in the queue, and notifications during the engine's destruction, do nothing.
  auto release = [player] {
    player->closed = true;
    player->engine.reset();
  };
  if (OnGuiThread()) {
    release();
  } else if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, release, Qt::QueuedConnection);
  }
}

void player_play(PlayerHandle handle) {
  if (auto player = Find(handle)) {
    OnEngine(player, [](PlayerInstance& p) { p.engine->Play(); });
  }
}

void player_pause(PlayerHandle handle) {
  if (auto player = Find(handle)) {
    OnEngine(player, [](PlayerInstance& p) { p.engine->Pause(); });
  }
}

int player_seek(PlayerHandle handle, int64_t position_ms, int /*flags*/) {
  auto player = Find(handle);
  if (!player) {
    return -1;
  }
  OnEngine(player, [position_ms](PlayerInstance& p) {
    const int64_t duration = p.engine->Duration();
    // Keeps the target inside the file: with a duration of 10000, 12000 becomes 10000 and -5
    // becomes 0. While the duration is unknown only the lower bound applies.
    p.engine->Seek(duration > 0 ? std::min(std::max<int64_t>(position_ms, 0), duration)
                                : std::max<int64_t>(position_ms, 0));
  });
  // Zero means the handle was found; the seek itself may still be queued.
  return 0;
}

int player_setrect(PlayerHandle handle, int /*kind*/, int x, int y, int width, int height) {
  auto player = Find(handle);
  if (!player) {
    return -1;
  }
  const QRect rect(x, y, width, height);
  OnEngine(player, [rect](PlayerInstance& p) { p.engine->SetRect(rect); });
  return 0;
}

int player_getparam(PlayerHandle handle, int id, void* value) {
  auto player = Find(handle);
  if (!player || value == nullptr) {
    return -1;
  }
  // The GUI thread asks the engine for current values; other threads get the cached ones, which
  // are 0 until the first report.
  const bool live = OnGuiThread() && player->engine;
  // The id decides the type value must point to: int64_t for duration and position, int for the
  // render mode.
  switch (id) {
    case kPlayerParamDuration:
      *static_cast<int64_t*>(value) = live ? player->engine->Duration() : player->duration.load();
      return 0;
    case kPlayerParamPosition:
      *static_cast<int64_t*>(value) = live ? player->engine->Position() : player->position.load();
      return 0;
    case kPlayerParamRenderMode:
      *static_cast<int*>(value) = player->render_mode.load();
      return 0;
    default:
      return -1;
  }
}

int player_setparam(PlayerHandle handle, int id, void* value) {
  auto player = Find(handle);
  if (!player || value == nullptr || id != kPlayerParamRenderMode) {
    return -1;
  }
  player->render_mode = *static_cast<int*>(value);
  return 0;
}
