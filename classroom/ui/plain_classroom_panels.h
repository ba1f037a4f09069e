/*
 * Declares a widget that answers the ClassroomPanels interface with ordinary Qt controls. Calls it
 * supports have their bodies in the source file; the others are answered inline and have no
 * effect, so a caller need not ask which panels exist. Member changes travel through a signal of
 * the widget's own to a private refresh.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "classroom/ui/classroom_panels.h"
#include "foundation/observer_list.h"
#include "foundation/records/class_member_info.h"

class MainClassroomFormEx;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A plain stand-in for the group-class window's frame and panels: the member
// list, the chat lines with a line to say something, the start and end
// buttons, and the boxes of the UI kit. The board panel's calls do nothing here.
class PlainClassroomPanels : public QWidget, public ClassroomPanels {
  Q_OBJECT

public:
  explicit PlainClassroomPanels(MainClassroomFormEx* window);
  ~PlainClassroomPanels() override;

  // The panels are themselves the widget, so the caller gets this object and no new one.
  QWidget* Widget() override { return this; }
  void SetCourseTitle(const std::u16string& title) override;
  void ShowGuidePages() override {}
  void ShowMissionBox() override {}
  void ShowAfterClassBox() override {}
  // There is no after-class box here, so the answer is fixed.
  bool IsAfterClassBoxShown() const override { return false; }
  void OnRoomLeft() override {}
  void ShowLoading(bool show, const std::u16string& text) override;
  void ShowNetState(const std::u16string& text) override;
  void SetCloseEnabled(bool enabled) override;
  void ShowTimedBox(const std::u16string& text, const std::u16string& title, int seconds) override;
  void ShowMessage(const std::u16string& text) override;
  void AskEndCourse(std::function<void(bool end)> answer) override;
  void ShowLinkFailBox(std::function<void()> end) override;
  void ShowInviteTip() override {}
  void ClosePopUps() override {}
  void AddEmptyStudentRows(int) override {}
  void RefreshThumbnailAfterStart() override {}
  void HideBeforeClassOverlay() override {}
  void ConnectDigitalPen() override {}
  void CloseBoards() override {}
  void SetNetworkQuality(int) override {}
  void OnSyncServerDataEnd(const CommonCommandInfoVec&) override {}
  void SetRoomId(int64_t) override {}
  void OnSpeakCommand(const std::string& accid, int speaking, int hand) override;
  void SetStartButtonEnabled(bool enabled) override;
  void OnCourseStarted() override;
  void SendText(const std::u16string& text) override;
  void ShowNotice(const std::u16string& text, const std::string& accid) override;
  void ShowReceivedMessage(const std::u16string& text, const std::u16string& name,
                           const std::string& accid) override;
  int64_t GetVideoWinId() override;

signals:
  // Emitted from the model's callbacks and connected as queued, so RefreshMembers does not run
  // inside them.
  void SignalMembersChanged();

private:
  void AddLine(const QString& line);
  void RefreshMembers();

  // Also the parent widget, which owns these panels; the buttons and SendText use it without a
  // null check.
  MainClassroomFormEx* window_;
  QLabel* title_ = nullptr;
  QLabel* state_ = nullptr;
  QListWidget* members_ = nullptr;
  QListWidget* lines_ = nullptr;
  QLineEdit* input_ = nullptr;
  // Enabled at first, and turned off by a click or by OnCourseStarted, which turns end_ on.
  QPushButton* start_ = nullptr;
  QPushButton* end_ = nullptr;
  QPushButton* close_ = nullptr;
  QWidget* video_ = nullptr;
  // One for each registration with the member model; the destructor runs them all.
  std::vector<ObserverRemover> removers_;
};
