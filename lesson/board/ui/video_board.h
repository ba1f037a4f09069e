#pragma once

#include <cstdint>
#include <string>

#include "lesson/board/ui/draw_board.h"

// A white board page; with a video address it carries a classroom video and
// remembers where that video was last reported playing.
class VideoBoard : public DrawBoard {
  Q_OBJECT

public:
  using DrawBoard::DrawBoard;

  // Only web addresses: anything else (a local path, a file: URL) leaves the page
  // a plain white page.
  void SetVideoUrl(const std::string& url);
  const std::string& GetVideoUrl() const { return video_url_; }
  void SetPosition(int64_t position_ms) { position_ms_ = position_ms; }
  int64_t GetPosition() const { return position_ms_; }

private:
  std::string video_url_;
  int64_t position_ms_ = 0;
};
