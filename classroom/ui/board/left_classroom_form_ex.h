#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QtGlobal>
#include <string>

#include "classroom/ui/board/board_panel_ports.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/courseware_board_info.h"
#include "platform/nbase/weak_callback.h"

class ClassroomMemberFormEx;

// The left, large part of the group-class window: the white, picture and
// courseware tabs with their thumbnail columns, the board container, the tool
// row and the student strip. Every board action is shown locally and sent to
// the students as a lesson command.
class LeftClassroomFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit LeftClassroomFormEx(QWidget* parent = nullptr, BoardPanelPorts ports = {});
  ~LeftClassroomFormEx() override;

  // Set from the screenshot menu until the capture is saved or cancelled; the
  // window calls ScheduleCaptureScreen once it is minimised while it is set.
  static bool IsCapturePending();

  // What the group-class window calls.
  ClassroomMemberFormEx* GetMemberForm() const { return member_form_; }
  void AddEmptyStudentRows(int count);
  void HideBeforeClassOverlay();
  void RefreshThumbnailAfterStart();
  void SetNetworkQuality(int level);
  void OnSyncServerDataEnd(const CommonCommandInfoVec& commands);
  void CloseBoards();
  void ScheduleCaptureScreen();
  void ConnectDigitalPen(quintptr window, bool force);
  void HandlePenMessage(bool class_started);
  void SetPenFocus(bool active);
  void SetPenConnected(bool connected);

signals:
  void SignalStartCourse();
  void SignalSetCurrentThumbnail(QImage image, CoursewareBoardInfo info);
  void SignalShowImageProgress();
  void SignalSetImageProgress(double val);
  void SignalSetThumbnailImage(std::u16string path, CoursewareBoardInfo info);

private:
  BoardPanelPorts ports_;
  ClassroomMemberFormEx* member_form_ = nullptr;
};
