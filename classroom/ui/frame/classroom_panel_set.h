/*
 * Declares the one object the group-class window talks to for its visible parts, so that the
 * window depends on the ClassroomPanels interface rather than on the frame, board and chat
 * classes. The constructor makes all three parts and connects them, after which the overrides can
 * be called. The accessors lend out the concrete parts without giving up ownership.
 */
#pragma once

#include <QObject>

#include "classroom/ui/classroom_panels.h"

class ClassroomFrame;
class LeftClassroomFormEx;
class MainClassroomFormEx;
class RightClassroomFormEx;

// The group-class window's real panels: the frame with its boxes, the board
// panel and the chat panel. The window's calls go to the part that owns them.
// It lives as long as the frame it makes.
class ClassroomPanelSet : public QObject, public ClassroomPanels {
  Q_OBJECT

public:
  // The window must not be null and must outlive the panels, because their callbacks and signal
  // connections lead back to it.
  explicit ClassroomPanelSet(MainClassroomFormEx* window);

  ClassroomFrame* Frame() const { return frame_; }
  LeftClassroomFormEx* BoardPanel() const { return board_; }
  RightClassroomFormEx* ChatPanel() const { return chat_; }

  QWidget* Widget() override;
  void SetCourseTitle(const std::u16string& title) override;
  void ShowGuidePages() override;
  void ShowMissionBox() override;
  void ShowAfterClassBox() override;
  bool IsAfterClassBoxShown() const override;
  void OnRoomLeft() override;
  void ShowLoading(bool show, const std::u16string& text) override;
  void ShowNetState(const std::u16string& text) override;
  void SetCloseEnabled(bool enabled) override;
  void ShowTimedBox(const std::u16string& text, const std::u16string& title, int seconds) override;
  void ShowMessage(const std::u16string& text) override;
  void AskEndCourse(std::function<void(bool end)> answer) override;
  void ShowLinkFailBox(std::function<void()> end) override;
  void ShowInviteTip() override;
  void ClosePopUps() override;
  void AddEmptyStudentRows(int count) override;
  void RefreshThumbnailAfterStart() override;
  void HideBeforeClassOverlay() override;
  void ConnectDigitalPen() override;
  void CloseBoards() override;
  void SetNetworkQuality(int level) override;
  void OnSyncServerDataEnd(const CommonCommandInfoVec& records) override;
  void SetRoomId(int64_t room_id) override;
  void OnSpeakCommand(const std::string& accid, int speaking, int hand) override;
  void SetStartButtonEnabled(bool enabled) override;
  void OnCourseStarted() override;
  void SendText(const std::u16string& text) override;
  void ShowNotice(const std::u16string& text, const std::string& accid) override;
  void ShowReceivedMessage(const std::u16string& text, const std::u16string& name,
                           const std::string& accid) override;
  int64_t GetVideoWinId() override;

private:
  // Called once, at the end of construction, when both panel pointers are set.
  void FillFrameHooks();

  MainClassroomFormEx* window_;
  // Keep this before board_ and chat_: fields are initialised in declaration order, and both
  // panels are built with the frame. It is also this object's QObject parent.
  ClassroomFrame* frame_;
  LeftClassroomFormEx* board_;
  RightClassroomFormEx* chat_;
};
