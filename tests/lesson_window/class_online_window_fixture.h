#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "fake_lesson_channels.h"
#include "foundation/client_log_event.h"
#include "foundation/records/one2one_call_info.h"
#include "lesson/window/ui/class_online_window.h"
#include "tests/support/request_recorder.h"

// A lesson window on fake channels, the service played by a request recorder
// and the task threads on the test clock.
class ClassOnlineWindowFixture : public ::testing::Test {
protected:
  ClassOnlineWindowFixture();
  ~ClassOnlineWindowFixture() override;

  static One2OneCallInfo Call();
  // Builds, registers and shows the window with the chat channel of that type.
  ClassOnlineWindow* Open(const One2OneCallInfo& call, int chat_type = 1);
  // Runs what the task threads and the GUI queue hold.
  void Pump();
  void Advance(int64_t microseconds);

  // Indexes of the requests whose path holds the text.
  std::vector<size_t> Requests(const std::string& path_part) const;
  void Answer(size_t index, const ApiResult& result);
  // Answers the last request of that path.
  void AnswerLast(const std::string& path_part, const ApiResult& result);
  // The command types of the list sent on the data channel so far, in order.
  std::vector<int> SentCommands(const std::vector<int>& kinds);
  std::vector<std::string> EventTypes() const { return events_; }

  // The start request answered with course 55 at 1000.
  void StartAccepted();
  // And the student's confirmation.
  void StartLesson();
  static ApiResult Heartbeat(double price, int64_t elapsed, bool auto_end = false);

  RequestRecorder recorder_;
  ChannelLog log_;
  std::shared_ptr<FakeChatChannel> chat_;
  std::shared_ptr<FakeLessonDataChannel> data_;
  std::shared_ptr<FakeLessonDataChannel> socket_;
  std::vector<std::string> events_;
  std::vector<std::string> messages_;
  QPointer<ClassOnlineWindow> window_;
};
