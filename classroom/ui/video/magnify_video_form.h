#pragma once

#include <string>

#include "foundation/records/class_member_info.h"
#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;
class RemoteVideoLabel;

// One student's camera enlarged; its zoom-in button sends the student back to
// the grid. Made on the first enlargement, afterwards only hidden.
class MagnifyVideoForm : public BaseWindow {
  Q_OBJECT

public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 360;
  static constexpr int kTitleHeight = 20;
  static constexpr int kVideoHeight = 340;

  static MagnifyVideoForm* GetMagnifyWindow();
  static MagnifyVideoForm* ShowMagnifyWindow();

  MagnifyVideoForm();
  ~MagnifyVideoForm() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // A different student shown before goes back to the grid first.
  void ShowMember(const ClassMemberInfo& member);
  void ResetAndHide();
  std::string GetUserId() const;

  RemoteVideoLabel* VideoLabel() const { return lb_video_; }
  QPushButton* ZoomInButton() const { return btn_zoomin_; }

signals:
  void SignalVideoRoomIn(std::string user_id);

public slots:
  void SlotZoomInVideo();
  void OpenVideo();

private:
  void Reset();

  QLabel* lb_title_ = nullptr;
  RemoteVideoLabel* lb_video_ = nullptr;
  QPushButton* btn_zoomin_ = nullptr;
  ClassMemberInfo member_;
};
