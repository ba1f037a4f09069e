#pragma once

#include <functional>
#include <string>

// Stores the teacher's remark name for a student; an empty name clears it.
// The callback runs once on the UI-helper thread with the code and message; a
// student id that is no number is refused with code -1 and nothing is sent.
using RemarkNameCallback = std::function<void(int code, const std::u16string& msg)>;

void ApiSetRemarkName(const std::string& student_id, const std::u16string& remark_name,
                      RemarkNameCallback callback);

// Logged by the request and by the window alike when the service refuses.
constexpr char16_t kRemarkNameFailedLog[] = u"Set Remark Name Failed: {0}, msg:{1}";
