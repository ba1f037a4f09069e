#pragma once

#include <QCoreApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "lesson/window/lesson_window_calls.h"

// Plays the lesson core and the service for the windows: records each request
// and keeps its callback, which the test answers when it likes.
struct FakeLessonCalls {
  struct Summary {
    uint64_t course_id;
    std::string text;
    LessonWindowCalls::CodeCallback done;
  };
  struct Feedback {
    int score;
    std::string comment;
    int64_t course_id;
    LessonWindowCalls::CodeCallback done;
  };

  FakeLessonCalls() {
    LessonWindowCalls calls;
    calls.get_phone_upload_url = [this](int64_t im_id, LessonWindowCalls::AddressCallback done) {
      qr_requests.push_back(im_id);
      qr_answers.push_back(std::move(done));
    };
    calls.add_course_summary = [this](uint64_t course_id, const std::string& text,
                                      LessonWindowCalls::CodeCallback done) {
      summaries.push_back({course_id, text, std::move(done)});
    };
    calls.add_feedback = [this](int score, const std::string& comment, int64_t course_id,
                                LessonWindowCalls::CodeCallback done) {
      feedbacks.push_back({score, comment, course_id, std::move(done)});
    };
    SetLessonWindowCalls(calls);
  }
  ~FakeLessonCalls() { SetLessonWindowCalls({}); }

  // Answers on another thread's behalf, then lets the queued result arrive.
  template <typename Callback, typename... Args>
  static void Answer(const Callback& done, Args&&... args) {
    done(std::forward<Args>(args)...);
    QCoreApplication::processEvents();
  }

  std::vector<int64_t> qr_requests;
  std::vector<LessonWindowCalls::AddressCallback> qr_answers;
  std::vector<Summary> summaries;
  std::vector<Feedback> feedbacks;
};
