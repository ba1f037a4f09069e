#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the windows around a lesson ask of the lesson core and the service, in
// one table, so that widget tests play the other side. Results may come on
// any thread; the windows carry them to the GUI thread themselves.
struct LessonWindowCalls {
  using AddressCallback =
      std::function<void(int code, const std::u16string& message, const std::string& address)>;

  // The address of the phone upload page for a lesson's IM session.
  std::function<void(int64_t im_id, AddressCallback callback)> get_phone_upload_url;
};

// The table the windows use: the real calls unless a test set others.
const LessonWindowCalls& GetLessonWindowCalls();
// Replaces the table; an empty one restores the real calls.
void SetLessonWindowCalls(const LessonWindowCalls& calls);
