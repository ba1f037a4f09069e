/*
 * Test doubles for the two sides the class window talks to: the service ports and the panels. Both
 * turn calls into text lines, and a test compares the lines that start with a given prefix. Calls
 * that are answered later leave their callback in a field, which the test invokes to play the
 * service or the user. The ports' log is guarded by a mutex because task threads write to it,
 * while the panels' log has no lock.
 */
#pragma once

#include <functional>
#include <atomic>
#include <mutex>
#include <map>
#include <string>
#include <vector>

#include "classroom/classroom_window_ports.h"
#include "classroom/ui/classroom_panels.h"

// Ports that record each call as a line and keep the completions, so a test
// answers them when it likes.
struct FakeClassroomPorts {
  FakeClassroomPorts();
  ClassroomWindowPorts Ports();
  // The calls whose lines start with the prefix, in order.
  // The calls whose lines start with the prefix, in order; any thread may add.
  std::vector<std::string> Calls(const std::string& prefix = "") const;
  void Add(std::string line);

  // Mutable so that the const Calls can lock it.
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  // Moves only when a test changes it; the task threads' test clock does not touch it. Its start
  // value shows up in expected file names, such as 123_3_1700000000000_tea.txt.
  std::atomic<int64_t> now_ms{1700000000000};
  std::vector<std::string> members{"s_a", "s_b"};
  // User ids by account; "u_" and the account for others.
  std::map<std::string, std::string> user_ids;
  bool enter_ok = true;
  bool devices_ok = true;
  bool data_channel_online = true;
  bool first_guide = false;
  // This and the other completions are empty until the window makes the matching call. Invoking an
  // empty std::function throws, so tests assert the field first.
  ClassroomWindowPorts::StartDone start_done;
  std::vector<ClassroomWindowPorts::HeartbeatDone> heartbeat_done;
  ClassroomWindowPorts::EnterDone enter_done;
  ClassroomWindowPorts::MembersDone members_done;
  ClassroomWindowPorts::JoinDone join_done;
  ClassroomWindowPorts::TokenDone token_done;
  ClassroomWindowPorts::UploadDone upload_done;
  std::vector<ClientLogEvent> events;
};

// Panels that record each call as a line.
class FakeClassroomPanels : public ClassroomPanels {
public:
  // No real widget exists, so the window has to work with a null one.
  QWidget* Widget() override { return nullptr; }
  void SetCourseTitle(const std::u16string& title) override;
  void ShowGuidePages() override { Add("guide"); }
  void ShowMissionBox() override { Add("mission"); }
  void ShowAfterClassBox() override;
  bool IsAfterClassBoxShown() const override { return after_class_shown; }
  void OnRoomLeft() override { Add("room left"); }
  void ShowLoading(bool show, const std::u16string& text) override;
  void ShowNetState(const std::u16string& text) override;
  void SetCloseEnabled(bool enabled) override;
  void ShowTimedBox(const std::u16string& text, const std::u16string& title, int seconds) override;
  void ShowMessage(const std::u16string& text) override;
  void AskEndCourse(std::function<void(bool end)> answer) override;
  void ShowLinkFailBox(std::function<void()> end) override;
  void ShowInviteTip() override { Add("invite tip"); }
  void ClosePopUps() override { Add("close pop-ups"); }
  void AddEmptyStudentRows(int count) override;
  void RefreshThumbnailAfterStart() override { Add("refresh thumbnails"); }
  void HideBeforeClassOverlay() override { Add("hide overlay"); }
  void ConnectDigitalPen() override { Add("pen"); }
  void CloseBoards() override { Add("close boards"); }
  void SetNetworkQuality(int level) override;
  void OnSyncServerDataEnd(const CommonCommandInfoVec& records) override;
  void SetRoomId(int64_t room_id) override;
  void OnSpeakCommand(const std::string& accid, int speaking, int hand) override;
  void SetStartButtonEnabled(bool enabled) override;
  void OnCourseStarted() override { Add("course started"); }
  void SendText(const std::u16string& text) override;
  void ShowNotice(const std::u16string& text, const std::string& accid) override;
  void ShowReceivedMessage(const std::u16string& text, const std::u16string& name,
                           const std::string& accid) override;
  // A fixed id that tests find again in the line "close devices 77".
  int64_t GetVideoWinId() override { return 77; }

  std::vector<std::string> Calls(const std::string& prefix) const;

  std::vector<std::string> calls;
  bool after_class_shown = false;
  // Stays empty until the window asks, so a test can also check that no question was put.
  std::function<void(bool)> ask_answer;
  std::function<void()> fail_box_end;

private:
  // Takes no lock, so panel calls must stay on the test's own thread.
  void Add(std::string line) { calls.push_back(std::move(line)); }
};
