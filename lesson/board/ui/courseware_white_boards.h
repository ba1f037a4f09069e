#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lesson/board/ui/courseware_board_set.h"
#include "ui_kit/delay_timer.h"

class ClassVideoFormEx;
class VideoBoard;

// The white boards (kind 0): plain pages and video pages, one shown at a time, with
// one classroom video player laid over the shown page when it carries a video. Each
// video page remembers where its video was last reported playing.
class CoursewareWhiteBoards : public CoursewareBoardSet {
  Q_OBJECT

public:
  // 0 playing, 2 stopped.
  using VideoStateCallback = std::function<void(int state)>;
  // How long a video page shown by PlayVideo gets to open before it plays.
  static constexpr int kDelayedPlayMs = 1000;

  // The folder is not used: the container gives every page its folder. The delay
  // timer serves PlayVideo on another page (tests give a test clock's).
  CoursewareWhiteBoards(int view_mode, bool video_enabled, std::u16string folder,
                        QWidget* parent, std::unique_ptr<DelayTimer> play_delay = nullptr);
  ~CoursewareWhiteBoards() override;

  void AddBoard(CoursewareBoardInfo& info);
  void UpdateBoard(CoursewareBoardInfo& info) { UpdatePage(info, false); }
  // -1 shows the shown page again without recording a page change.
  void ShowBoard(int index, bool local);
  void ResizeBoards(int width, int height);
  void ResetBoards();
  void PlayVideo(int index, int64_t position_ms);
  bool SeekVideo(int64_t position_ms);
  void StopVideo();
  void SetCommandCallback(BoardCommandCallback callback) {
    command_callback_ = std::move(callback);
  }
  void SetVideoStateCallback(VideoStateCallback callback) {
    video_state_callback_ = std::move(callback);
  }

  ClassVideoFormEx* VideoPlayer() const { return player_; }

signals:
  void SignalVideoTotalTime(int index, std::string total);

public slots:
  void SlotDelayPlayVideo();

private:
  VideoBoard* ShownVideoBoard() const;
  void OnVideoPlayState(bool playing, int64_t position_ms);
  void OnVideoPosition(int64_t position_ms);

  ClassVideoFormEx* player_ = nullptr;
  int64_t pending_play_ms_ = 0;
  std::unique_ptr<DelayTimer> play_delay_;
  BoardCommandCallback command_callback_;
  VideoStateCallback video_state_callback_;
};
