/*
 * Stores a page's video address; an empty one is accepted, and a refused one also clears the
 * address before it.
 */
#include "lesson/board/ui/video_board.h"

#include "foundation/log_line.h"
#include "lesson/board/web_address.h"

void VideoBoard::SetVideoUrl(const std::string& url) {
  if (!url.empty() && !IsWebAddress(url)) {
    LOG_LINE(LV_ERR, u"board video address refused: {0}").AppendString(url);
    video_url_.clear();
    return;
  }
  video_url_ = url;
}
