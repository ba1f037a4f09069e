/*
 * Declares a grid cell that is driven from outside by a member record, a video state and a
 * microphone state, and that answers user actions through slots which pass requests to the member
 * manager. Most layers are child widgets switched on and off by the state, while the hover cover
 * is a separate window. The countdown and the portrait download finish later and act on whatever
 * the cell then holds.
 */
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "foundation/records/class_member_info.h"
#include "platform/nbase/weak_callback.h"

class DelayTimer;
class QFrame;
class QLabel;
class QPushButton;
class RemoteVideoLabel;

// One cell of the student video grid: the student's remote video, a blank
// cover, the portrait while the camera is off, or the invitation countdown;
// the name with the microphone state; on hover a cover with zoom and close.
class MultiVideoItem : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kCountdownSeconds = 5;
  // With five steps of 1000 ms the invitation lasts about five seconds.
  static constexpr int kCountdownIntervalMs = 1000;
  // Students' clients below this version cannot open their camera on request.
  static constexpr int kFirstVideoVersion = 8;
  static constexpr int kNameFontPx = 14;
  static constexpr int kNameMaxWidth = 230;

  explicit MultiVideoItem(QWidget* parent = nullptr);
  ~MultiVideoItem() override;

  // Call this before a portrait is shown, as pictures are scaled to the size set here.
  void SetItemSize(int width, int height);
  void SetMemberInfo(const ClassMemberInfo& member);
  // Takes the camera and invitation values of ClassroomMemberManager; the member must already be
  // set.
  void SetVideoState(int state);
  void SetMicState(int speak_state);
  // Changes only the look of the cell. state_ and the model stay as they are.
  void SetMagnified(bool on);
  void ShowHeadImage(const std::string& path);
  void OpenVideo();
  void StopVideo();
  void HideMagnifyIfSame();
  void StartCountDown();

  // The reference shows the current occupant and changes with the next SetMemberInfo, so copy the
  // record if it must last.
  const ClassMemberInfo& Member() const { return member_; }
  int State() const { return state_; }
  int CountDown() const { return countdown_; }
  // Empty until a download for the current student has succeeded, and again after a change of
  // student.
  const std::string& HeadImagePath() const { return head_image_path_; }
  // Tests drive the countdown on a clock of their own.
  void SetCountdownTimer(std::unique_ptr<DelayTimer> timer);

  RemoteVideoLabel* VideoLabel() const { return lb_video_; }
  QWidget* Cover() const { return wid_cover_; }
  QLabel* HeadLabel() const { return lb_head_; }
  QFrame* TitleFrame() const { return fr_title_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* MicNormal() const { return lb_mic_state_normal_; }
  QLabel* MicMute() const { return lb_mic_state_mute_; }
  QLabel* MicHand() const { return lb_mic_state_hand_; }
  QLabel* MagnifyCover() const { return lb_magnify_cover_; }
  QPushButton* ZoomButton() const { return btn_zoom_; }
  QPushButton* CloseButton() const { return btn_close_; }

signals:
  // Sent by the zoom button only; calling SlotShowMaxVideo directly does not send it.
  void SignalShowMaxVideo();
  void SignalSetHeadImage();

public slots:
  void SlotCloseVideo();
  void SlotUpdateCountDown();
  void SlotShowMaxVideo();
  void SlotCloseCover();
  void SlotSetHeadImage();

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  void BuildCover();
  void BuildTitle();
  void ShowName();
  void FetchPortrait();
  void WriteCountDown();
  void SetMemberVideoStatus(int status);

  RemoteVideoLabel* lb_video_ = nullptr;
  // Has no parent widget, so the destructor deletes it; the other widgets are freed by Qt's parent
  // ownership.
  QWidget* wid_cover_ = nullptr;
  QPushButton* btn_zoom_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_head_ = nullptr;
  QFrame* fr_title_ = nullptr;
  QLabel* lb_mic_state_normal_ = nullptr;
  QLabel* lb_mic_state_mute_ = nullptr;
  QLabel* lb_mic_state_hand_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_magnify_cover_ = nullptr;

  ClassMemberInfo member_;
  // The last value given to SetVideoState, which may differ from member_.videoStatus. Hovering and
  // late portraits go by this one.
  int state_ = 0;
  // Owned here, so its callback, which captures this, cannot outlive the cell.
  std::unique_ptr<DelayTimer> countdown_timer_;
  int countdown_ = kCountdownSeconds;
  std::string head_image_path_;
};
