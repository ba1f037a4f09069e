/*
 * Plays one video in a native widget through the player library. Open stores the path and
 * schedules a delayed worker task that closes the old player and opens the new one. The library's
 * answer arrives as a PlayerNotifyEvent, and event passes it through OnNotify to OnOpened,
 * OnFailed or OnEnded, which report to the owner's callback. The player and its flags live in
 * Shared under one mutex. Worker tasks hold Shared by shared_ptr, so they can outlive the widget
 * and check alive before touching the player.
 */
#include "lesson/board/ui/video_view_form_ex.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <mutex>

#include "foundation/task_post.h"
#include "lesson/board/ui/player_wrapper.h"
#include "platform/player/player_notify_event.h"
#include "platform/video_views/video_view_registration.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int64_t kOpenDelayUs = 200000;
constexpr int64_t kResumeDelayUs = 1000000;
constexpr int64_t kMinSeekMs = 1000;
// Videos of this length or less always start at their beginning.
constexpr int64_t kShortVideoMs = 20000;

// Gives the same rectangle to the library under both indexes, 0 and 1. The caller must hold the
// lock.
void SetRect(const PlayerWrapper& player) {
  const QRect& r = player.output;
  player_setrect(player.handle, 0, r.x(), r.y(), r.width(), r.height());
  player_setrect(player.handle, 1, r.x(), r.y(), r.width(), r.height());
}

// The caller must hold the lock. Window, output rectangle and render mode are kept for the next
// open, and a second call on a closed player does no harm because the handle is null by then.
void CloseWrapper(PlayerWrapper& player) {
  if (player.handle != nullptr) {
    player_pause(player.handle);
    player_close(player.handle);
    player.handle = nullptr;
  }
  player.playing = false;
  player.ready = false;
  player.duration = 0;
  player.position = 0;
}

// For a video of 60000 ms, a target of 400 becomes 1000 and one of 90000 becomes 60000.
int64_t SeekTarget(int64_t target_ms, int64_t duration_ms) {
  if (target_ms < kMinSeekMs) {
    return kMinSeekMs;
  }
  return target_ms > duration_ms ? duration_ms : target_ms;
}

}  // namespace

// The lock is held from player_open until the handle is stored, so "OPEN" (taken
// on the GUI thread under the same lock) always finds the handle it belongs to.
struct VideoViewFormEx::Shared {
  std::mutex mutex;
  PlayerWrapper player;
  std::string path;
  // Set at once by Close and cleared by its worker task; an open task that runs in between gives
  // up.
  bool closing = false;
  // True from a successful player_open until the player's answer or a close. Open tasks give up
  // meanwhile, so a player still opening is not replaced.
  bool opening = false;
  // When false, the task from ScheduleOpen closes the player and opens nothing.
  bool reopen_wanted = false;
  bool alive = true;
  // GUI thread only.
  VideoViewFormEx* view = nullptr;
};

VideoViewFormEx::VideoViewFormEx(EventCallback callback, QWidget* parent)
    : VideoView(parent), shared_(std::make_shared<Shared>()), callback_(std::move(callback)) {
  setWindowFlag(Qt::FramelessWindowHint, true);
  shared_->view = this;
  // Creates the native window now, because internalWinId in the registration below reads an
  // existing id and does not create one.
  winId();
  // Opens then fail until a new native window exists.
  registration_ = std::make_unique<VideoViewRegistration>(
      this, [this] { return internalWinId(); },
      [shared = shared_](quintptr window) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->player.window = window;
      });
}

VideoViewFormEx::~VideoViewFormEx() {
  {
    // Taking the lock waits for a running player_open to finish, so its handle is stored and gets
    // closed here.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->alive = false;
    shared_->view = nullptr;
    CloseWrapper(shared_->player);
  }
}

void VideoViewFormEx::Open(const std::string& path, int64_t start_ms) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (path == shared_->path) {
      // OnOpened looks for this -1 and then records the start position instead of 0.
      open_position_ = -1;
    }
    shared_->path = path;
    shared_->reopen_wanted = true;
  }
  start_position_ = start_ms;
  ScheduleOpen();
}

void VideoViewFormEx::ScheduleOpen() {
  // The task captures the shared state and not this, since the widget may be destroyed during the
  // delay.
  std::shared_ptr<Shared> shared = shared_;
  PostDelayedTask(
      kThreadMoreTaskHelper,
      [shared] {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->alive || shared->closing || shared->opening) {
          return;
        }
        // The old player is closed before the flag is read, so a task scheduled after a failure
        // still cleans up.
        CloseWrapper(shared->player);
        if (!shared->reopen_wanted) {
          return;
        }
        PlayerWrapper& player = shared->player;
        // The window is 0 while the view has no native window; opening is then not tried and
        // counts as failed, as does a path of kMaxPathBytes or longer.
        if (player.window != 0 && shared->path.size() < kMaxPathBytes) {
          const char params[kPlayerParamBlockSize] = {};
          player.handle = player_open(shared->path.c_str(), player.window, params);
        }
        if (player.handle != nullptr) {
          shared->opening = true;
          return;
        }
        // No player will ever report: count it as a failed open, so the owner
        // hears of it and may open again.
        lock.unlock();
        // Posted to the application object because the view may be gone by then. It runs on the
        // GUI thread, where view is set and cleared, so view is read without the lock.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared] {
              if (shared->view != nullptr) {
                shared->view->OnFailed();
              }
            },
            Qt::QueuedConnection);
      },
      kOpenDelayUs);
}

void VideoViewFormEx::Close() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Set before the task is posted, so an "OPEN" that arrives before the player is closed does
    // not make it ready.
    shared_->closing = true;
  }
  std::shared_ptr<Shared> shared = shared_;
  PostTask(kThreadMoreTaskHelper, [shared] {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->alive) {
      CloseWrapper(shared->player);
    }
    // A closed player never answers: the next open must not wait for it.
    shared->opening = false;
    shared->closing = false;
  });
}

bool VideoViewFormEx::IsOpened() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->player.ready;
}

bool VideoViewFormEx::IsPlaying() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->player.playing;
}

int64_t VideoViewFormEx::GetDuration() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->player.duration;
}

int64_t VideoViewFormEx::GetPosition() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  PlayerWrapper& player = shared_->player;
  // The position is asked of the library at each call; without a player it is 0.
  if (player.handle == nullptr) {
    return 0;
  }
  player_getparam(player.handle, kPlayerParamPosition, &player.position);
  return player.position;
}

void VideoViewFormEx::Play() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->player.ready) {
      return;
    }
    player_play(shared_->player.handle);
    shared_->player.playing = true;
  }
  // Called outside the lock: FitOutput takes the same mutex, and std::mutex cannot be locked twice
  // by one thread.
  FitOutput();
}

void VideoViewFormEx::Pause() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  PlayerWrapper& player = shared_->player;
  if (player.ready && player.handle != nullptr && player.playing) {
    player_pause(player.handle);
    player.playing = false;
  }
}

bool VideoViewFormEx::Seek(int64_t target_ms) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  PlayerWrapper& player = shared_->player;
  if (!player.ready) {
    return false;
  }
  player_seek(player.handle, SeekTarget(target_ms, player.duration), 0);
  // A playing video is started again after the delay and given its rectangle again; a paused one
  // is only moved. The task checks ready once more because the player may have been closed in the
  // meantime.
  if (player.playing) {
    std::shared_ptr<Shared> shared = shared_;
    PostDelayedTask(
        kThreadMoreTaskHelper,
        [shared] {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->alive && shared->player.ready) {
            player_play(shared->player.handle);
            shared->player.playing = true;
            SetRect(shared->player);
          }
        },
        kResumeDelayUs);
  }
  return true;
}

void VideoViewFormEx::SetViewSize(int width, int height) {
  setFixedSize(width, height);
  FitOutput();
}

void VideoViewFormEx::SetStyleName(const QString& name) { SetObjectNameAndRefresh(this, name); }

void VideoViewFormEx::FitOutput() {
  // Both calls take the lock themselves, so it is taken here only after them.
  if (!IsOpened() || !IsPlaying()) {
    return;
  }
  show();
  if (width() <= 0 || height() <= 0) {
    return;
  }
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->player.output = QRect(0, 0, width(), height());
  SetRect(shared_->player);
}

void VideoViewFormEx::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  VideoView::paintEvent(event);
}

void VideoViewFormEx::resizeEvent(QResizeEvent* event) {
  VideoView::resizeEvent(event);
  // A minimised window keeps the last rectangle, so the output is not fitted to a size nobody
  // sees.
  if (window()->isMinimized()) {
    return;
  }
  std::lock_guard<std::mutex> lock(shared_->mutex);
  // Stored even without a player, so that a later SetRect has the current size.
  shared_->player.output = QRect(0, 0, width(), height());
  if (shared_->player.handle != nullptr) {
    SetRect(shared_->player);
  }
}

bool VideoViewFormEx::event(QEvent* event) {
  if (event->type() == PlayerNotifyEvent::EventType()) {
    auto* notify = static_cast<PlayerNotifyEvent*>(event);
    if (notify->Message() == PlayerNotifyEvent::kMessage) {
      OnNotify(notify->Code());
    }
  }
  return VideoView::event(event);
}

void VideoViewFormEx::OnNotify(uint32_t code) {
  switch (code) {
    case PlayerNotifyEvent::kOpen:
      OnOpened();
      break;
    case PlayerNotifyEvent::kFail:
      OnFailed();
      break;
    case PlayerNotifyEvent::kEnd:
      OnEnded();
      break;
    case PlayerNotifyEvent::kSnap:
      Report(StateOfPlay::kSnapshot);
      break;
    default:
      break;
  }
}

void VideoViewFormEx::OnOpened() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    PlayerWrapper& player = shared_->player;
    // The answer came after Close: the waiting task will close this player, so it is neither made
    // ready nor reported.
    if (shared_->closing) {
      shared_->opening = false;
      return;
    }
    player.ready = true;
    player_getparam(player.handle, kPlayerParamDuration, &player.duration);
    player_setparam(player.handle, kPlayerParamRenderMode, &player.render_mode);
    open_position_ = open_position_ == -1 ? start_position_ : 0;
    // With a start of 5000, a video of 60000 ms is moved to 5000, while one of 15000 ms stays at
    // its beginning.
    if (start_position_ > 0 && player.duration > kShortVideoMs) {
      player_seek(player.handle, SeekTarget(start_position_, player.duration), 0);
    }
    shared_->opening = false;
  }
  // Reported after the lock is released, since the owner may call back into methods that take it.
  Report(StateOfPlay::kOpened);
}

void VideoViewFormEx::OnFailed() {
  Report(StateOfPlay::kOpenFailed);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // The task scheduled below then only closes the failed player, unless a new Open sets the flag
    // again first.
    shared_->reopen_wanted = false;
  }
  ScheduleOpen();
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->opening = false;
  shared_->player.ready = false;
}

void VideoViewFormEx::OnEnded() {
  // Cleared before the report, so a start position set by an Open from within the callback is not
  // overwritten.
  start_position_ = 0;
  Report(StateOfPlay::kEnded);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // The same path is opened again, from the beginning, which leaves a fresh player ready for
    // another play.
    shared_->reopen_wanted = true;
  }
  ScheduleOpen();
}

void VideoViewFormEx::Report(StateOfPlay state) {
  if (callback_) {
    callback_(state);
  }
}
