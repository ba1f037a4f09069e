#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/video/multi_video_form.h"
#include "tests/lesson_window/fake_link_channels.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/head_image_fetcher.h"

// A chat channel that notes where it was asked to draw each student.
class FakeVideoChatChannel : public FakeLinkChatChannel {
public:
  struct Call {
    bool show;
    int window;
    unsigned int uid;
  };

  void ShowRemoteVideo(int window, unsigned int uid) override {
    calls.push_back({true, window, uid});
  }
  void HideRemoteVideo(int window, unsigned int uid) override {
    calls.push_back({false, window, uid});
  }
  // The window the student was last drawn into; 0 when hidden or never shown.
  int DrawnInto(unsigned int uid) const;

  std::vector<Call> calls;
};

// A timer on a test clock that fires once for every interval that passes, as
// a running countdown does.
class SteppedTimer : public DelayTimer {
public:
  void Start(int interval_ms) override {
    active_ = true;
    interval_ms_ = interval_ms;
    waited_ms_ = 0;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }
  void Advance(int ms);
  int IntervalMs() const { return interval_ms_; }

private:
  bool active_ = false;
  int interval_ms_ = 0;
  int waited_ms_ = 0;
};

// Ten students in the member model, a fake chat channel and the video window.
class VideoGridTest : public ::testing::Test {
public:
  static constexpr int kStudents = 10;

  VideoGridTest();
  ~VideoGridTest() override;

  static std::string UserId(int student) { return std::to_string(1000 + student); }
  static std::string Account(int student) { return "s" + std::to_string(student); }
  static unsigned int Uid(int student) { return 500u + static_cast<unsigned int>(student); }

  ClassroomMemberManager* Model() const { return ClassroomMemberManager::GetInstance(); }
  // The teacher asks for the students' videos: each is invited at once.
  void Invite(const std::vector<int>& students);
  // Invited, then on screen.
  void Open(const std::vector<int>& students);
  void SetStatus(int student, int status, int source = ClassroomMemberManager::kTeacherSide);
  // Invited, then brought to the status the way the model allows.
  void Reach(int student, int status);
  // Each cell's student and state, "" and 0 for a blank cell.
  std::vector<std::pair<std::string, int>> Dealt() const;
  MultiVideoItem* Cell(int index) const;
  // Runs what the GUI thread has queued, deferred deletions included.
  static void Settle();

protected:
  RequestRecorder recorder_;
  std::shared_ptr<FakeVideoChatChannel> chat_ = std::make_shared<FakeVideoChatChannel>();
  std::vector<std::pair<HeadImageFetch, HeadImageFetchDone>> fetches_;
  std::vector<std::pair<int, int64_t>> commands_;
  QPointer<MultiVideoForm> window_;
};
