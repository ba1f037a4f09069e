#pragma once

#include <memory>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"
#include "ui_kit/video_control_form_ex.h"
#include "ui_kit/video_play_item.h"
#include "ui_kit/video_view.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;
class VideoListFormEx;

// The one stand-alone video player: the video under a title area, and over the
// video the control bar and the sliding playlist. The controls sit on an overlay
// child that takes the mouse only where it draws, so clicks elsewhere reach the
// video; it is raised while the cursor is in the window and lowered out of sight
// when it leaves.
class VideoPlayerFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"VideoPlayerFormEx";
  static constexpr int kTitleHeight = 49;

  explicit VideoPlayerFormEx(QWidget* parent = nullptr);
  ~VideoPlayerFormEx() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  void AddVideo(const VideoPlayItem& item);
  void PlayIndex(int position);
  void PlayUrl(const std::string& url);
  void SeekToSecond(int seconds);
  void StartRefreshTimer();
  void UpdatePrevNextButtons();

  QWidget* Overlay() const { return overlay_; }
  VideoView* View() const { return view_; }
  VideoControlFormEx* ControlBar() const { return control_; }
  VideoListFormEx* Playlist() const { return list_; }
  bool IsOverlayRaised() const { return raised_; }
  void RaiseOverlay();

signals:
  void SignalRefreshTimeLabel();
  void SignalSliderEnabledValid();

public slots:
  void SlotClickedBtn();
  void SlotPlay();
  void SlotNext();
  void SlotPre();
  void SlotPause();
  void SlotRefreshTimeLabel();
  void SlotSliderEnableValid();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void OnViewEvent(VideoView::Event event);
  void OnControlAction(VideoControlFormEx::Action action);
  void SlideList(bool collapse);
  void OnSelectVideo(const std::string& url, const std::u16string& name);
  void PlayCurrentItem();
  void LowerOverlay();
  void RaiseOverlayIfActive();
  // The overlay is a child, so its Leave also comes when the cursor moves on to
  // the title area or the video; the window never sees an Enter for that, so
  // only the cursor's position tells whether it really left.
  void LowerOverlayIfCursorLeft();
  // The overlay takes input only where the control bar and the playlist are.
  void UpdateOverlayMask();

  QPushButton* btn_min_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_title_ = nullptr;
  VideoView* view_ = nullptr;
  QWidget* overlay_ = nullptr;
  VideoControlFormEx* control_ = nullptr;
  VideoListFormEx* list_ = nullptr;
  QPropertyAnimation* list_animation_ = nullptr;
  std::u16string current_name_;
  nbase::WeakCallbackFlag refresh_flag_;
  bool raised_ = true;
};

// Opens the player (or brings the open one forward) and adds the video to its
// playlist; with auto-play the video starts as soon as it is open.
void ShowVideoPlayer(const VideoPlayItem& item, bool auto_play);
