/*
 * Runs a stack of white board pages that share one video player. AddBoard builds a page and enters
 * it in both the stack and the page list; ShowBoard raises a page and hands the player that page's
 * video with the position stored on it. Position reports travel the other way and are stored on
 * whichever page is shown, so a video resumes where it was left. PlayVideo on another page shows
 * the page first and plays only when a timer fires.
 */
#include "lesson/board/ui/courseware_white_boards.h"

#include <QStackedLayout>

#include "lesson/board/board_params.h"
#include "lesson/board/ui/class_video_form_ex.h"
#include "lesson/board/ui/video_board.h"
#include "ui_kit/delay_timer.h"

CoursewareWhiteBoards::CoursewareWhiteBoards(int view_mode, bool video_enabled,
                                             std::u16string /*folder*/, QWidget* parent,
                                             std::unique_ptr<DelayTimer> play_delay)
    : CoursewareBoardSet(view_mode, parent),
      play_delay_(play_delay ? std::move(play_delay) : std::make_unique<QtDelayTimer>()) {
  player_ = new ClassVideoFormEx(video_enabled, this);
  player_->SetVideoSize(width(), height());
  player_->hide();
  player_->SetPlayStateCallback(ToWeakCallback(
      [this](bool playing, int64_t position) { OnVideoPlayState(playing, position); }));
  player_->SetPositionCallback(
      ToWeakCallback([this](int64_t position) { OnVideoPosition(position); }));
  player_->SetTotalTimeCallback(ToWeakCallback(
      [this](const std::string& total) { emit SignalVideoTotalTime(pages_.shownIndex, total); }));
  // Stopping the timer first makes one Start lead to one play, even with a timer that repeats.
  play_delay_->SetTimeout(ToWeakCallback([this] {
    play_delay_->Stop();
    SlotDelayPlayVideo();
  }));
}

CoursewareWhiteBoards::~CoursewareWhiteBoards() { play_delay_->Stop(); }

void CoursewareWhiteBoards::AddBoard(CoursewareBoardInfo& info) {
  BoardParams params = BoardParams::ForBoard(info, view_mode_);
  auto* page = new VideoBoard(params, nullptr);
  page->SetThumbnailUrl(info.imageUrl);
  page->SetCaption(info.caption);
  page->SetVideoUrl(info.mediaUrl);
  page->SetDownloadFolder(info.folder);
  BindPage(page, info);
  page->SetCentred(true);
  page->SetActive(false);
  // Set before Append, so the entry handed to the list already has its page.
  info.board = page;
  stack_->addWidget(page);
  pages_.Append(info);
}

void CoursewareWhiteBoards::ShowBoard(int index, bool local) {
  if (index == -1) {
    index = pages_.shownIndex;
  } else {
    // Recorded for local and remote calls alike, and before the checks below, so the remote index
    // moves even when the visible page does not.
    pages_.remoteIndex = index;
    if (local) {
      pages_.localIndex = index;
    }
  }
  // Only the follow view lets a remote page change move the visible page.
  if (!local && view_mode_ != kFollowView) {
    return;
  }
  auto* page = qobject_cast<VideoBoard*>(pages_.PageAt(index));
  if (page == nullptr) {
    return;
  }
  stack_->setCurrentWidget(page);
  // Updated before SetVideo because OnVideoPosition stores each report on the shown page; with the
  // old index, reports for the new video would land on the previous page.
  pages_.shownIndex = index;
  player_->SetViewVisible(false);
  if (page->GetVideoUrl().empty()) {
    player_->hide();
    return;
  }
  player_->raise();
  player_->show();
  player_->SetVideo(page->GetVideoUrl(), page->GetPosition());
}

void CoursewareWhiteBoards::ResizeBoards(int width, int height) {
  player_->SetVideoSize(width, height);
  ResizeShownPage(width, height);
}

void CoursewareWhiteBoards::ResetBoards() {
  BoardPageList::DropPages(this, stack_);
  pages_.Clear();
  pending_play_ms_ = 0;
}

void CoursewareWhiteBoards::PlayVideo(int index, int64_t position_ms) {
  if (index == pages_.shownIndex) {
    player_->PlayFrom(position_ms);
    return;
  }
  ShowBoard(index, true);
  // With page 1 shown, PlayVideo(3, 5000) shows page 3 now and calls PlayFrom(5000) after 1000 ms.
  // A later delayed call overwrites this position.
  pending_play_ms_ = position_ms;
  play_delay_->Start(kDelayedPlayMs);
}

void CoursewareWhiteBoards::SlotDelayPlayVideo() { player_->PlayFrom(pending_play_ms_); }

bool CoursewareWhiteBoards::SeekVideo(int64_t position_ms) {
  player_->SeekVideo(position_ms);
  return true;
}

void CoursewareWhiteBoards::StopVideo() {
  player_->ResetVideo();
  player_->CloseVideo();
  player_->hide();
}

VideoBoard* CoursewareWhiteBoards::ShownVideoBoard() const {
  return qobject_cast<VideoBoard*>(pages_.PageAt(pages_.shownIndex));
}

// The command callback gets the address of this function's own parameter, so it must read the
// position before it returns.
void CoursewareWhiteBoards::OnVideoPlayState(bool playing, int64_t position_ms) {
  if (command_callback_) {
    if (playing) {
      command_callback_(VideoPlaying, &position_ms, &pages_.localIndex);
    } else {
      command_callback_(VideoStopped, &position_ms, nullptr);
    }
  }
  if (video_state_callback_) {
    video_state_callback_(playing ? 0 : 2);
  }
}

void CoursewareWhiteBoards::OnVideoPosition(int64_t position_ms) {
  if (VideoBoard* page = ShownVideoBoard()) {
    page->SetPosition(position_ms);
  }
}
