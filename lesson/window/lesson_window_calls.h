#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/upload_image.h"
#include "lesson/core/upload_courseware.h"

// What the windows around a lesson ask of the lesson core and the service, in
// one table, so that widget tests play the other side. Results may come on
// any thread; the windows carry them to the GUI thread themselves.
struct LessonWindowCalls {
  using CodeCallback = std::function<void(int code, std::u16string message)>;
  using AddressCallback =
      std::function<void(int code, std::u16string message, std::string address)>;
  using PriceCallback = std::function<void(int code, std::u16string message, std::string price)>;
  using SuggestionCallback =
      std::function<void(int code, std::u16string message, int next_code, std::u16string text)>;

  // The address of the phone upload page for a lesson's IM session.
  std::function<void(int64_t im_id, AddressCallback callback)> get_phone_upload_url;
  std::function<void(uint64_t course_id, const std::string& summary, CodeCallback callback)>
      add_course_summary;
  std::function<void(int score, const std::string& comment, int64_t course_id,
                     CodeCallback callback)>
      add_feedback;
  // code -1 asks for the first suggestion.
  std::function<void(int code, SuggestionCallback callback)> toggle_scholar_appraise;

  // What the lesson picture uploader tells the error-book dialog; each may be
  // called on the uploader's own threads.
  struct ErrorUploadCallbacks {
    std::function<void(UploadImage result)> on_result;
    // Every result since the last finish, failed uploads included.
    std::function<void(const std::vector<UploadImage>& results)> on_finish;
    std::function<void(std::u16string message)> on_api_fail;
  };
  // Gives the uploader the dialog's callbacks, the peer id and the kind of
  // error-book pictures.
  std::function<void(int64_t peer_id, ErrorUploadCallbacks callbacks)> bind_error_uploader;
  // Queues the picture files (all of which exist) and starts uploading.
  std::function<void(const std::vector<std::u16string>& paths)> upload_error_pictures;
  // Tells the error book where its questions' pictures are now; only logged.
  std::function<void(const std::string& parent_id, const std::string& error_urls)>
      post_update_error_books;

  // A lesson command to the student, queued on the lesson's data channel.
  std::function<void(int type, const void* first, const void* second)> send_command;
  // Queues saved board pages as lesson notes and starts their upload.
  std::function<void(std::vector<UploadCourseware> notes)> upload_notes;
  // Asks the service for a new price per minute; the callback gets the price text as sent.
  std::function<void(int64_t relation_id, const std::string& price, PriceCallback callback)>
      change_price;

  // What the lesson picture uploader tells the left bar; each may be called on
  // the uploader's own threads.
  struct PictureUploadCallbacks {
    // Every result of a batch, failed uploads included, in task order.
    std::function<void(const std::vector<UploadImage>& results)> on_finish;
    std::function<void(std::u16string message)> on_api_fail;
    std::function<void(double percent)> on_progress;
    // The pictures the service holds for the lesson (the student's phone sent them).
    std::function<void(std::vector<std::string> names)> on_picture_list;
  };
  // Resets the uploader and binds it to the lesson's IM session for board pictures.
  std::function<void(int64_t im_id, PictureUploadCallbacks callbacks)> bind_picture_uploader;
  // Uploads picture files as picture pages numbered on from first_page.
  std::function<void(const std::vector<std::u16string>& paths, int first_page)>
      upload_board_pictures;
  // Asks the service for the lesson's pictures; they come to on_picture_list.
  std::function<void()> check_student_pictures;

  bool IsEmpty() const;
};

// The table the windows use: the real calls unless a test set others.
const LessonWindowCalls& GetLessonWindowCalls();
// Replaces the table; an empty one restores the real calls.
void SetLessonWindowCalls(const LessonWindowCalls& calls);
