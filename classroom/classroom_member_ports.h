#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the member model asks of the parts above it, filled at start-up by the
// group-class window's side. An empty port takes the "nothing there" path.
struct ClassroomMemberPorts {
  using KickDone = std::function<void(int64_t room_id, int code)>;

  // A lesson command to the students (54 open a video, 55 close it).
  std::function<void(int type, const int64_t* first, const int* second)> sendClassCommand;
  // The class-video tips, shown once per class at the first opening.
  std::function<void()> showInviteTip;
  // The "no free video place" pop-up; called on any thread.
  std::function<void()> showVideoCeilingTip;
  // Whether the video grid still has to appear, and showing it.
  std::function<bool()> needsVideoLoading;
  std::function<void(bool)> showVideoWindow;
  // Removes an account from the chat room; done may run on any thread.
  std::function<void(int64_t room_id, const std::string& account, KickDone done)> kickMember;
};
