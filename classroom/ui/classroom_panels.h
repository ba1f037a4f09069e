#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/common_command_info.h"

class QWidget;

// What the group-class window asks of its frame, board panel, chat panel and
// member list. The panels reach the window through its public slots
// (SlotStartCourse, SlotEndCourse, SlotDelayClose, OpenTeacherCamera, CloseTeacherCamera).
class ClassroomPanels {
public:
  virtual ~ClassroomPanels() = default;

  // The content the window lays out, parented to the window; null for a panel set
  // that shows nothing.
  virtual QWidget* Widget() = 0;

  // Frame and boxes.
  virtual void SetCourseTitle(const std::u16string& title) = 0;
  virtual void ShowGuidePages() = 0;
  virtual void ShowMissionBox() = 0;
  // Its close button reaches SlotDelayClose.
  virtual void ShowAfterClassBox() = 0;
  virtual bool IsAfterClassBoxShown() const = 0;
  virtual void OnRoomLeft() = 0;
  virtual void ShowLoading(bool show, const std::u16string& text) = 0;
  // An empty text hides the network-state label.
  virtual void ShowNetState(const std::u16string& text) = 0;
  virtual void SetCloseEnabled(bool enabled) = 0;
  virtual void ShowTimedBox(const std::u16string& text, const std::u16string& title,
                            int seconds) = 0;
  virtual void ShowMessage(const std::u16string& text) = 0;
  // The question before leaving a started class; true for OK.
  virtual void AskEndCourse(std::function<void(bool end)> answer) = 0;
  // The link is given up; end runs when the teacher ends the class there.
  virtual void ShowLinkFailBox(std::function<void()> end) = 0;
  virtual void ShowInviteTip() = 0;
  virtual void ClosePopUps() = 0;

  // Board panel and member list.
  virtual void AddEmptyStudentRows(int count) = 0;
  virtual void RefreshThumbnailAfterStart() = 0;
  virtual void HideBeforeClassOverlay() = 0;
  virtual void ConnectDigitalPen() = 0;
  virtual void CloseBoards() = 0;
  virtual void SetNetworkQuality(int level) = 0;
  virtual void OnSyncServerDataEnd(const CommonCommandInfoVec& records) = 0;
  virtual void SetRoomId(int64_t room_id) = 0;
  // speaking and hand: 0 unchanged, 1 yes, 2 no.
  virtual void OnSpeakCommand(const std::string& accid, int speaking, int hand) = 0;

  // Chat panel.
  virtual void SetStartButtonEnabled(bool enabled) = 0;
  virtual void OnCourseStarted() = 0;
  // A line the teacher says to the class.
  virtual void SendText(const std::u16string& text) = 0;
  virtual void ShowNotice(const std::u16string& text, const std::string& accid) = 0;
  virtual void ShowReceivedMessage(const std::u16string& text, const std::u16string& name,
                                   const std::string& accid) = 0;
  // The native id of the teacher's own video view.
  virtual int64_t GetVideoWinId() = 0;
};
