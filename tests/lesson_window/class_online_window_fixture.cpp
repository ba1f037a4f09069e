/*
 * Sets up a whole lesson window on fake channels and takes it down again. The constructor installs
 * the fakes and the recording hooks, Open builds the window, and the helpers answer its requests
 * and let time pass on the test clock. Queued work moves only when Pump runs the task threads and
 * the GUI queue, so the helpers that answer or advance end with it. The destructor puts the
 * process-wide objects back for the next test.
 */
#include "class_online_window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <sstream>

#include "foundation/task_post.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/window/lesson_window_ports.h"
#include "rtc/channel/channel_factory.h"
#include "tests/support/test_task_threads.h"

namespace {

constexpr int kThreadBits = TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadHeartbeat) |
                            TaskThreadBit(kThreadUiHelper) | TaskThreadBit(kThreadMoreTaskHelper) |
                            TaskThreadBit(kThreadCourseCommand);

// Runs once, when the program's globals are initialised; each fixture only checks that it
// succeeded.
const bool kThreadsStarted = StartTaskThreadsOnTestClock(kThreadBits);

// 0.18 seconds of test time, less than the one-second step in Advance, so SentCommands lets it
// pass in a single step.
constexpr int64_t kSendTickUs = 180000;

}  // namespace

ClassOnlineWindowFixture::ClassOnlineWindowFixture() {
  EXPECT_TRUE(kThreadsStarted);
  data_ = std::make_shared<FakeLessonDataChannel>("data", 1, &log_);
  socket_ = std::make_shared<FakeLessonDataChannel>("socket", 4, &log_);
  ChannelFactory::GetInstance().SetDataChannel(data_);
  // This hook and the port below capture the fixture, so the destructor has to replace both before
  // the fixture is gone.
  SetClientLogEventSender([this](const ClientLogEvent& event) { events_.push_back(event.type); });
  GetLessonWindowPorts() = LessonWindowPorts();
  GetLessonWindowPorts().send_custom_message =
      [this](const std::string& receiver, const std::string& body, const std::string& attachment) {
        messages_.push_back(receiver + "|" + body + "|" + attachment);
      };
}

ClassOnlineWindowFixture::~ClassOnlineWindowFixture() {
  // window_ is a QPointer and reads null if the window has already been deleted.
  if (window_) {
    ClassOnlineWindow::SetClosing(true);
    window_->StopLessonTimers();
    window_->close();
  }
  ClassOnlineManager::GetInstance()->StopSendLoop();
  // Work still queued runs now, while the fake channels are still installed.
  Pump();
  // processEvents does not carry out deleteLater() here, so deferred deletions are sent
  // explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ChannelFactory& factory = ChannelFactory::GetInstance();
  factory.SetChatChannel(nullptr);
  factory.SetDataChannel(nullptr);
  factory.SetSocketDataChannel(nullptr);
  SetClientLogEventSender({});
  GetLessonWindowPorts() = LessonWindowPorts();
}

One2OneCallInfo ClassOnlineWindowFixture::Call() {
  One2OneCallInfo call;
  call.channelName = "room-7";
  call.peerAgoraAccount = "s_lin";
  call.peerAgoraUid = 2001;
  call.peerAccid = "s_lin_im";
  call.servImId = 900;
  call.calleeId = 31;
  call.peerName = "林同学";
  call.onlinePrice = 1.5;
  call.recordingKey = "secret-key";
  return call;
}

ClassOnlineWindow* ClassOnlineWindowFixture::Open(const One2OneCallInfo& call, int chat_type) {
  chat_ = std::make_shared<FakeChatChannel>(chat_type, &log_);
  // The chat channel has to be in place before the window is constructed, whereas the socket
  // channel can only be replaced afterwards.
  ChannelFactory::GetInstance().SetChatChannel(chat_);
  auto* window = new ClassOnlineWindow(call);
  // The constructor made a WebSocket data channel; the test's replaces it.
  ChannelFactory::GetInstance().SetSocketDataChannel(socket_);
  window->Create();
  window->show();
  window_ = window;
  Pump();
  return window;
}

void ClassOnlineWindowFixture::Pump() {
  // A task may post to the GUI, whose handler may post another task. Three rounds let such a chain
  // run on.
  for (int round = 0; round < 3; ++round) {
    for (int thread : {kThreadApi, kThreadHeartbeat, kThreadUiHelper, kThreadCourseCommand}) {
      FlushTaskThread(thread);
    }
    QCoreApplication::processEvents();
  }
}

void ClassOnlineWindowFixture::Advance(int64_t microseconds) {
  // A second at a time, so that each repeating task runs once per step.
  const int64_t step = 1000000;
  for (int64_t done = 0; done < microseconds; done += step) {
    // The last step is whatever is left: 2500000 microseconds pass as 1, 1 and 0.5 seconds.
    TaskThreadTestClock().Advance(std::min(step, microseconds - done));
    Pump();
  }
}

std::vector<size_t> ClassOnlineWindowFixture::Requests(const std::string& path_part) const {
  std::vector<size_t> found;
  for (size_t i = 0; i < recorder_.Count(); ++i) {
    if (recorder_.At(i).request.path.find(path_part) != std::string::npos) {
      found.push_back(i);
    }
  }
  return found;
}

void ClassOnlineWindowFixture::Answer(size_t index, const ApiResult& result) {
  recorder_.Answer(index, result);
  Pump();
}

void ClassOnlineWindowFixture::AnswerLast(const std::string& path_part, const ApiResult& result) {
  const std::vector<size_t> found = Requests(path_part);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_FALSE(found.empty()) << path_part;
  Answer(found.back(), result);
}

std::vector<int> ClassOnlineWindowFixture::SentCommands(const std::vector<int>& kinds) {
  Advance(kSendTickUs);
  std::vector<int> types;
  for (const std::string& text : data_->Sent()) {
    std::istringstream records(text);
    std::string record;
    while (std::getline(records, record, ';')) {
      // The type is the number before the colon: "13:8,1;22:1;" gives 13 and 22. An empty record
      // counts as -1.
      const int type = record.empty() ? -1 : std::stoi(record.substr(0, record.find(':')));
      if (std::find(kinds.begin(), kinds.end(), type) != kinds.end()) {
        types.push_back(type);
      }
    }
  }
  return types;
}

void ClassOnlineWindowFixture::StartAccepted() {
  window_->OnClickStart();
  Json::Value data;
  data["courseId"] = 55;
  data["beginTime"] = 1000;
  AnswerLast("/online-course/start", RequestRecorder::Success(data));
}

void ClassOnlineWindowFixture::StartLesson() {
  StartAccepted();
  // 55 is the course id from the start answer above.
  window_->SlotCommandStuRecvCourseStart("55,1");
  Pump();
}

ApiResult ClassOnlineWindowFixture::Heartbeat(double price, int64_t elapsed, bool auto_end) {
  Json::Value data;
  data["balance"] = 12.345;
  data["relBalance"] = 3.0;
  data["price"] = price;
  data["beginTime"] = 1000;
  // The begin time is the one from the start answer, so an elapsed value of 60 gives a current
  // time of 1060.
  data["currentTime"] = static_cast<Json::Int64>(1000 + elapsed);
  data["autoEnd"] = auto_end;
  return RequestRecorder::Success(data);
}
