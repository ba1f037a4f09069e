/*
 * Checks which window messages and application states the lesson window hands to the handwriting
 * pen. RecordingPen takes the real device's place through the window's ports and writes down each
 * call as a word. The test sends messages before the lesson, during it and after the closing flag
 * is set, and clears the record between the steps.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_online_window_fixture.h"
#include "lesson/window/lesson_window_ports.h"
#include "platform/os/window_message.h"

namespace {

using Texts = std::vector<std::string>;

// Records what the window hands to the pen.
class RecordingPen : public LessonPenDevice {
public:
  int Connect2Pen(quintptr /*window*/, QWidget* /*target*/) override {
    calls.push_back("connect");
    return 1;
  }
  void SetTarget(quintptr /*window*/, QWidget* /*target*/) override {}
  void HandlerEvent(bool drawing_on) override {
    calls.push_back(drawing_on ? "drain drawing" : "drain only");
  }
  void SetFocus(bool focus) override { calls.push_back(focus ? "focus" : "blur"); }

  Texts calls;
};

// Returns whether the window took the message as its own, which is separate from whether the pen
// was called.
bool SendPenMessage(QWidget* window, int message) {
  WindowMessageEvent event(message, 0, 0);
  return QCoreApplication::sendEvent(window, &event);
}

TEST_F(ClassOnlineWindowFixture, PenMessagesReachThePenUntilTheWindowCloses) {
  RecordingPen pen;
  // The port hands out the address of a local object, so the window must be gone before this test
  // returns.
  GetLessonWindowPorts().pen_manager = [&pen] { return &pen; };
  ClassOnlineWindow* window = Open(Call());
  // Drops what opening the window itself asked of the pen.
  pen.calls.clear();
  EXPECT_TRUE(SendPenMessage(window, LessonPenDevice::kPenDataMessage));
  StartLesson();
  pen.calls.clear();
  SendPenMessage(window, LessonPenDevice::kPenDataMessage);
  SendPenMessage(window, LessonPenDevice::kPenReconnectMessage);
  window->OnApplicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(pen.calls, (Texts{"drain drawing", "connect", "blur"}));

  ClassOnlineWindow::SetClosing(true);
  pen.calls.clear();
  // While closing, the window still takes the message but no longer passes it on.
  EXPECT_TRUE(SendPenMessage(window, LessonPenDevice::kPenDataMessage));
  window->OnApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(pen.calls.empty());
  window->close();
  // Deletes the closed window now, while pen still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
