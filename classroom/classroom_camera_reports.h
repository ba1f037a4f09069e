#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/records/common_command_info.h"

// The camera states that students' clients report as lesson command 56.
class ClassroomCameraReports {
public:
  static constexpr int kCameraStateCommand = 56;

  // The camera reports among the lesson commands of a channel text.
  static CommonCommandInfoVec FromText(const std::string& text);
  // The last state reported for each user number, in ascending order. Only
  // reports about the sender's own user id count: a client speaks for itself.
  static std::map<int64_t, int> Collect(const CommonCommandInfoVec& records,
                                        const std::string& sender_user_id);
};
