/*
 * Installs a table of recording lambdas as the windows' outside calls when it is constructed, and
 * an empty table when it is destroyed. A request from a window lands in one of the vectors,
 * together with its callback if it has one, and nothing replies by itself. The test reads the
 * stored arguments, then runs the stored callback directly or through Answer, so it picks the
 * moment, the order and the thread of a reply.
 */
#pragma once

#include <QCoreApplication>
#include <cstdint>
#include <string>
#include <utility>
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

  struct Command {
    int type;
    double price;
    bool operator==(const Command& other) const {
      return type == other.type && price == other.price;
    }
  };
  struct PriceRequest {
    int64_t relation_id;
    std::string price;
    LessonWindowCalls::PriceCallback done;
  };

  FakeLessonCalls() {
    LessonWindowCalls calls;
    calls.get_phone_upload_url = [this](int64_t im_id, LessonWindowCalls::AddressCallback done) {
      // Id and callback go to two vectors in step, so qr_answers[i] answers qr_requests[i].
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
    calls.bind_error_uploader = [this](int64_t peer_id,
                                       LessonWindowCalls::ErrorUploadCallbacks callbacks) {
      // A later bind replaces the peer id and the callbacks, so just the newest binding can be
      // answered.
      uploader_peer_id = peer_id;
      uploader = std::move(callbacks);
    };
    calls.upload_error_pictures = [this](const std::vector<std::u16string>& paths) {
      upload_batches.push_back(paths);
    };
    calls.post_update_error_books = [this](const std::string& parent_id,
                                           const std::string& error_urls) {
      error_book_posts.emplace_back(parent_id, error_urls);
    };
    // For type 9 first must point to a live double, which is copied during the call; for other
    // types it is not read, may be null, and the price is stored as 0.
    calls.send_command = [this](int type, const void* first, const void*) {
      // Only the price command carries a number the tests look at.
      const double price = type == 9 ? *static_cast<const double*>(first) : 0.0;
      commands.push_back({type, price});
    };
    calls.change_price = [this](int64_t relation_id, const std::string& price,
                                LessonWindowCalls::PriceCallback done) {
      price_requests.push_back({relation_id, price, std::move(done)});
    };
    calls.bind_picture_uploader = [this](int64_t,
                                         LessonWindowCalls::PictureUploadCallbacks callbacks) {
      picture_uploader = std::move(callbacks);
    };
    // The lambdas hold this, so the object has to stay in place and outlive the calls made through
    // the table.
    SetLessonWindowCalls(calls);
  }
  ~FakeLessonCalls() { SetLessonWindowCalls({}); }

  // Answers on another thread's behalf, then lets the queued result arrive.
  template <typename Callback, typename... Args>
  static void Answer(const Callback& done, Args&&... args) {
    done(std::forward<Args>(args)...);
    // Handles the events of the calling thread, so Answer has to run on the thread that owns the
    // windows.
    QCoreApplication::processEvents();
  }

  std::vector<int64_t> qr_requests;
  std::vector<LessonWindowCalls::AddressCallback> qr_answers;
  std::vector<Summary> summaries;
  std::vector<Feedback> feedbacks;
  int64_t uploader_peer_id = 0;
  LessonWindowCalls::ErrorUploadCallbacks uploader;
  std::vector<std::vector<std::u16string>> upload_batches;
  std::vector<std::pair<std::string, std::string>> error_book_posts;
  std::vector<Command> commands;
  std::vector<PriceRequest> price_requests;
  LessonWindowCalls::PictureUploadCallbacks picture_uploader;
};
