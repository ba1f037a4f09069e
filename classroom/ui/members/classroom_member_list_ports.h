#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the member list and the camera chooser ask of the rest of the group
// class. Default() reaches the class-room manager, the service and the video
// grid; tests give their own.
struct ClassroomMemberListPorts {
  std::function<void(const std::string& accid, int64_t room_id)> sendAllowSpeak;
  std::function<void(const std::string& accid, int64_t room_id)> sendForbidSpeak;
  // An operation record of which only the type is filled in.
  std::function<void(const std::string& type)> addOperationRecord;
  // Whether the video grid still has to appear, and showing it.
  std::function<bool()> needsVideoLoading;
  std::function<void(bool delayed)> showVideoWindow;

  static ClassroomMemberListPorts Default();
};
