#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the windows around a lesson ask of the lesson core and the service, in
// one table, so that widget tests play the other side. Results may come on
// any thread; the windows carry them to the GUI thread themselves.
struct LessonWindowCalls {
  using CodeCallback = std::function<void(int code, const std::u16string& message)>;
  using AddressCallback =
      std::function<void(int code, const std::u16string& message, const std::string& address)>;
  using SuggestionCallback = std::function<void(int code, const std::u16string& message,
                                                int next_code, const std::u16string& text)>;

  // The address of the phone upload page for a lesson's IM session.
  std::function<void(int64_t im_id, AddressCallback callback)> get_phone_upload_url;
  std::function<void(uint64_t course_id, const std::string& summary, CodeCallback callback)>
      add_course_summary;
  std::function<void(int score, const std::string& comment, int64_t course_id,
                     CodeCallback callback)>
      add_feedback;
  // code -1 asks for the first suggestion.
  std::function<void(int code, SuggestionCallback callback)> toggle_scholar_appraise;

  bool IsEmpty() const;
};

// The table the windows use: the real calls unless a test set others.
const LessonWindowCalls& GetLessonWindowCalls();
// Replaces the table; an empty one restores the real calls.
void SetLessonWindowCalls(const LessonWindowCalls& calls);
