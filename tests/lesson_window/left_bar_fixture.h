#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "foundation/task_thread_ids.h"
#include "lesson/core/command_text.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "foundation/task_thread_ids.h"
#include "recording_lesson_window.h"
#include "tests/lesson_board_ppt/fake_presentation_view.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/s_toast.h"

// The bar makes its page folders on the helper thread.
inline const bool kLeftBarThreadsStarted =
    StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper));

// The lesson window as the left bar sees it, with a student version to set.
class LeftBarLessonWindow : public RecordingLessonWindow {
public:
  int GetPeerClientVersion() const override { return peer_version; }
  void ClickStart() override {}

  int peer_version = 9;
};

// A left bar on fake presentation views, with its lesson commands recorded as
// the texts they become on the wire and its lesson notes kept.
class LeftBarTest : public ::testing::Test {
protected:
  static constexpr char kDeckHost[] = "https://courseware.example.com:8443";
  static constexpr char kDeck[] = "https://courseware.example.com:8443/h5/deck/index.html";

  LeftBarTest() {
    AppConfig::SetHost("API_PPT_HOST", kDeckHost);
    LessonWindowCalls calls;
    calls.send_command = [this](int type, const void* first, const void* second) {
      commands.push_back(CommandText::Format(type, first, second));
    };
    calls.upload_notes = [this](std::vector<UploadCourseware> queued) {
      notes.insert(notes.end(), queued.begin(), queued.end());
    };
    SetLessonWindowCalls(calls);
    auto resume = std::make_unique<TestDelayTimer>();
    h5_resume = resume.get();
    bar = std::make_unique<ClassOnlineLeftBarFormEx>(
        7001, nullptr,
        [this](QWidget* parent) {
          auto view = std::make_unique<FakePresentationView>(parent);
          this->view = view.get();
          return view;
        },
        std::move(resume));
    bar->resize(1034, 612);
    // In the program the lesson starts long after the bar made its page folders;
    // a test leaves a page at once.
    EXPECT_TRUE(FlushTaskThread(kThreadUiHelper));
    commands.clear();
  }
  ~LeftBarTest() override {
    Settle();  // a page save still queued would upload into this fixture
    bar.reset();
    window.reset();
    GetLessonWindowPorts() = LessonWindowPorts();
    SetLessonWindowCalls({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A registered lesson window; course id 0 until the start.
  LeftBarLessonWindow* OpenWindow(uint64_t course_id) {
    window = std::make_unique<LeftBarLessonWindow>();
    window->course_id = course_id;
    window->Create();
    return window.get();
  }
  // Runs the page saves queued on the helper thread and what they handed back.
  static void Settle() {
    EXPECT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }
  std::vector<std::string> TakeCommands() {
    std::vector<std::string> taken;
    taken.swap(commands);
    return taken;
  }
  static QString Toast() { return SToast::GetInstance()->MessageLabel()->text(); }
  static void ClearToast() { SToast::GetInstance()->MessageLabel()->clear(); }

  std::vector<std::string> commands;
  std::vector<UploadCourseware> notes;
  std::unique_ptr<LeftBarLessonWindow> window;
  FakePresentationView* view = nullptr;
  TestDelayTimer* h5_resume = nullptr;
  std::unique_ptr<ClassOnlineLeftBarFormEx> bar;
};
