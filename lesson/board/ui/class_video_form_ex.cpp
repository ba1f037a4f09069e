/*
 * Joins a video view and a control bar into a player. Button clicks, slider moves and view events
 * all arrive as callbacks and end in SlotPlay, SlotPause, SeekToSecond or OnViewEvent, which
 * update the bar and inform the owner. Opening is reported back by the view: OnViewEvent fills in
 * the times and enables the play button. One cancellable flag controls the repeating tick; playing
 * starts it, and pausing, resetting, closing, a failed opening or the end of the video stops it.
 */
#include "lesson/board/ui/class_video_form_ex.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "ui_kit/clock_text.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"

namespace {

// The tick period is in microseconds, while video positions are in milliseconds.
constexpr int64_t kRefreshPeriodUs = 1000000;
constexpr int64_t kSecondMs = 1000;
// The view leaves this much room below it besides the bar.
constexpr int kViewGap = 6;

QVBoxLayout* MakeColumn() {
  auto* layout = new QVBoxLayout();
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

ClassVideoFormEx::ClassVideoFormEx(bool enabled, QWidget* parent) : QWidget(parent) {
  resize(588, 432);
  SetObjectNameAndRefresh(this, QStringLiteral("wid_5"));
  // The callbacks are weak, so a call that comes after this form is destroyed does nothing.
  control_ = new ClassVideoControlFormEx(
      ToWeakCallback([this](PlayButton button) { OnPlayButton(button); }),
      ToWeakCallback([this](int seconds) { OnSeekSecond(seconds); }), this);
  control_->setFixedHeight(ClassVideoControlFormEx::kHeight);
  view_ =
      new VideoViewFormEx(ToWeakCallback([this](StateOfPlay state) { OnViewEvent(state); }), this);

  QVBoxLayout* video_layout = MakeColumn();
  video_layout->addWidget(view_);
  QVBoxLayout* column = MakeColumn();
  // Stretches on all four sides keep the view centred when it is smaller than the space above the
  // bar.
  column->addStretch();
  column->addLayout(video_layout);
  column->addStretch();
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  row->addStretch();
  row->addLayout(column);
  row->addStretch();
  auto* control_layout = new QHBoxLayout();
  control_layout->setContentsMargins(0, 0, 0, 0);
  control_layout->addWidget(control_);
  QVBoxLayout* main_layout = MakeColumn();
  main_layout->addLayout(row);
  main_layout->addLayout(control_layout);
  setLayout(main_layout);

  connect(this, &ClassVideoFormEx::SignalRefreshTimeLabel, this,
          &ClassVideoFormEx::SlotRefreshTimeLabel);
  connect(this, &ClassVideoFormEx::SignalSliderEnabledValid, this,
          &ClassVideoFormEx::SlotSliderEnableValid);
  setEnabled(enabled);
}

// The repeated task captures this, so it must be cancelled before the form goes.
ClassVideoFormEx::~ClassVideoFormEx() { refresh_flag_.Cancel(); }

std::string ClassVideoFormEx::FormatTotalTime(int64_t seconds) {
  return FormatClockText(seconds, QStringLiteral(":")).toStdString();
}

void ClassVideoFormEx::SetVideoSize(int width, int height) {
  setFixedSize(width, height);
  // A form 432 high leaves the view 432 - 76 - 6 = 350.
  view_->SetViewSize(width, height - ClassVideoControlFormEx::kHeight - kViewGap);
}

void ClassVideoFormEx::SetViewVisible(bool visible) { view_->setVisible(visible); }

void ClassVideoFormEx::SetVideo(const std::string& path, int64_t start_ms) {
  current_position_ = start_ms;
  view_->repaint();
  control_->SetSliderEnabled(true);
  path_ = path;
  // The start is kept as an int of milliseconds, which holds a little under 25 days.
  start_position_ = static_cast<int>(start_ms);
  OpenStoredVideo();
}

void ClassVideoFormEx::SlotDelayOpen() { OpenStoredVideo(); }

// Opens from the stored path and start, so SlotDelayOpen can repeat the opening without arguments.
// The button shows play because opening does not start playback here.
void ClassVideoFormEx::OpenStoredVideo() {
  view_->Open(path_, start_position_);
  control_->ShowPlayButton();
}

void ClassVideoFormEx::PlayFrom(int64_t position_ms) {
  view_->show();
  if (!view_->IsOpened()) {
    return;
  }
  // Read before SlotPlay, so the comparison below uses the position from before playback resumed.
  const int64_t position = view_->GetPosition();
  if (!view_->IsPlaying()) {
    SlotPlay();
  }
  // Zero or less means go on from the current place, and a difference of up to one second is
  // tolerated to avoid needless jumps. With the player at 10000, a request for 10800 changes
  // nothing, while 12700 seeks to second 12.
  if (position_ms <= 0 ||
      (position_ms >= position - kSecondMs && position_ms <= position + kSecondMs)) {
    return;
  }
  SeekToSecond(static_cast<int>(position_ms / kSecondMs));
}

void ClassVideoFormEx::SeekVideo(int64_t position_ms) {
  if (position_ms == -1 && view_->IsPlaying()) {
    SlotPause();
    return;
  }
  if (!view_->IsOpened()) {
    return;
  }
  if (view_->IsPlaying()) {
    SlotPause();
  }
  // The target is held between one second and the video's length: 400 becomes 1000, and with a
  // length of 65500 a request for 90000 becomes 65500, which seeks to second 65.
  if (position_ms < kSecondMs) {
    position_ms = kSecondMs;
  } else if (position_ms >= view_->GetDuration()) {
    position_ms = view_->GetDuration();
  }
  SeekToSecond(static_cast<int>(position_ms / kSecondMs));
}

void ClassVideoFormEx::ResetVideo() {
  refresh_flag_.Cancel();
  control_->SetSliderEnabled(false);
  control_->ShowPlayButton();
  // The view is hidden but not closed, unlike in CloseVideo.
  view_->hide();
  current_position_ = 0;
}

void ClassVideoFormEx::CloseVideo() {
  if (view_->IsPlaying()) {
    const int64_t position = view_->GetPosition();
    if (play_state_callback_) {
      // Sent before the view closes, while its position can still be read. It passes false
      // outright because the view still counts as playing at this point.
      play_state_callback_(false, position);
    }
  }
  refresh_flag_.Cancel();
  control_->ShowPlayButton();
  view_->hide();
  view_->Close();
}

void ClassVideoFormEx::SetTotalTimeCallback(TotalTimeCallback callback) {
  total_time_callback_ = std::move(callback);
}

void ClassVideoFormEx::SetPositionCallback(PositionCallback callback) {
  position_callback_ = std::move(callback);
}

void ClassVideoFormEx::SetPlayStateCallback(PlayStateCallback callback) {
  play_state_callback_ = std::move(callback);
}

void ClassVideoFormEx::SlotPlay() {
  view_->show();
  view_->Play();
  // Must follow Play, because ReportPlayState asks the view whether it is playing; SlotPause keeps
  // the same order with Pause.
  ReportPlayState(view_->GetPosition());
  control_->ShowPauseButton();
  StartRefreshTimer();
}

void ClassVideoFormEx::SlotPause() {
  control_->ShowPlayButton();
  view_->Pause();
  refresh_flag_.Cancel();
  ReportPlayState(view_->GetPosition());
}

void ClassVideoFormEx::ReportPlayState(int64_t position_ms) {
  if (play_state_callback_) {
    play_state_callback_(view_->IsPlaying(), position_ms);
  }
}

void ClassVideoFormEx::OnPlayButton(PlayButton button) {
  if (button == PlayButton::kPlay) {
    SlotPlay();
  } else {
    SlotPause();
  }
}

void ClassVideoFormEx::StartRefreshTimer() {
  // Cancels the earlier tick first, so playing twice does not leave two running.
  refresh_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadUiHelper, refresh_flag_, [this] { emit SignalRefreshTimeLabel(); }, kRefreshPeriodUs);
}

void ClassVideoFormEx::SlotRefreshTimeLabel() {
  // A tick that arrives after a pause or close is ignored.
  if (!view_->IsOpened() || !view_->IsPlaying()) {
    return;
  }
  // The label runs one second ahead of the whole seconds played.
  const int64_t shown = view_->GetPosition() / kSecondMs + 1;
  // At 12300 ms the bar shows second 13, and the owner is told 13000.
  control_->SetBeginTime(shown);
  control_->SetEndTime(view_->GetDuration() / kSecondMs);
  // While the user holds the slider the handle is left alone; the labels and the owner are still
  // updated.
  if (control_->IsSliderReleased()) {
    control_->SetSliderValue(static_cast<int>(shown));
  }
  if (position_callback_) {
    position_callback_(shown * kSecondMs);
  }
}

void ClassVideoFormEx::SlotSliderEnableValid() { control_->SetSliderEnabled(true); }

void ClassVideoFormEx::OnSeekSecond(int seconds) { SeekToSecond(seconds); }

void ClassVideoFormEx::SeekToSecond(int seconds) {
  control_->SetBeginTime(seconds);
  // The length is read anew on each seek, so the slider's range fits the video now open.
  control_->SetSliderMaximum(static_cast<int>(view_->GetDuration() / kSecondMs));
  // Widened before multiplying, since an int product would overflow above 2147483 seconds.
  const int64_t target = static_cast<int64_t>(seconds) * kSecondMs;
  view_->Seek(target);
  // Reports the requested target instead of asking the view for its position after the seek.
  ReportPlayState(target);
  if (position_callback_) {
    position_callback_(target);
  }
}

void ClassVideoFormEx::OnViewEvent(StateOfPlay state) {
  switch (state) {
    case StateOfPlay::kOpened: {
      const int64_t total = view_->GetDuration() / kSecondMs;
      current_position_ = view_->GetOpenPosition();
      const int64_t current = current_position_ / kSecondMs;
      control_->SetBeginTime(current);
      control_->SetEndTime(total);
      // The maximum goes first, because a Qt slider clamps a value to its current range: with a
      // maximum of 99, a start at second 150 would land on 99.
      control_->SetSliderMaximum(static_cast<int>(total));
      control_->SetSliderValue(static_cast<int>(current));
      control_->SetPlayEnabled(true);
      if (total_time_callback_) {
        total_time_callback_(FormatTotalTime(total));
      }
      break;
    }
    case StateOfPlay::kOpenFailed:
      ShowTimedMsgBox(u"打开视频失败！", u"提示", 3);
      // Besides resetting the bar, this tells the owner position 0 through both the play state and
      // the position callbacks.
      SeekToSecond(0);
      control_->SetBeginTime(0);
      control_->SetSliderValue(0);
      control_->ShowPlayButton();
      refresh_flag_.Cancel();
      break;
    // The bar returns to the start, while the total time and the slider's maximum stay for another
    // run.
    case StateOfPlay::kEnded:
      control_->ShowPlayButton();
      view_->Pause();
      refresh_flag_.Cancel();
      control_->SetBeginTime(0);
      control_->SetSliderValue(0);
      break;
    case StateOfPlay::kSnapshot:
      break;
  }
}
