/*
 * Builds the web page window and a video player with two listed videos, the latter set by hand to
 * a moment early in playback.
 */
#include "gallery.h"
#include "ui_kit/video_auto_play.h"
#include "ui_kit/video_control_form_ex.h"
#include "ui_kit/video_list_form_ex.h"
#include "ui_kit/video_player_form_ex.h"
#include "ui_kit/web_page.h"

namespace {

// Without a started browser the window shows its title bar over an empty view.
QWidget* MakeWebPage() {
  auto* page = new WebPage("https://www.vexalore.com/poster", nullptr);
  page->Create();
  page->SetTitleText("春季课程优惠");
  return page;
}

QWidget* MakeVideoPlayer() {
  auto* player = new VideoPlayerFormEx(nullptr);
  player->Create();
  // Auto-play is a shared flag, switched off before a row is selected so that the selection does
  // not start playback, and set to true again before the maker returns.
  VideoAutoPlay() = false;
  player->AddVideo({"/videos/intro.mp4", u"课程介绍"});
  player->AddVideo({"/videos/lesson-1.mp4", u"第一课：函数"});
  player->Playlist()->SelectRow(0);
  player->Playlist()->move(796, 0);
  player->ControlBar()->SetCurrentTime(65);
  player->ControlBar()->SetTotalTime(3725);
  // The maximum goes in before the value, since a slider cuts a value down to its current range.
  // 65 of 3725 puts the handle close to the start.
  player->ControlBar()->SetSliderMaximum(3725);
  player->ControlBar()->SetSliderValue(65);
  VideoAutoPlay() = true;
  return player;
}

const bool kWebPage = RegisterGalleryPage("web_page", &MakeWebPage);
const bool kVideoPlayer = RegisterGalleryPage("video_player", &MakeVideoPlayer);

}  // namespace
