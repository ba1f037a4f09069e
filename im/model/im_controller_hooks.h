#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/my_student_info.h"
#include "foundation/records/one2one_call_info.h"

// What the IM start-up controller asks of the main window and the call service,
// which sit above it; they fill these when they are built. An empty member
// means that side is not there yet, and the request shows nothing.
struct ImControllerHooks {
  std::function<void(const MyStudentInfo& student)> show_trial_guide;
  std::function<void(int64_t user_id, const std::string& accid)> show_student_homepage;
  std::function<void(const One2OneCallInfo& call)> start_call;
};
