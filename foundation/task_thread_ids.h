#pragma once

// The program's task threads; a thread's bit in the start mask is 1 << its number.
enum TaskThreadId {
  kThreadApi = 0,
  kThreadHeartbeat = 1,
  kThreadHttp = 2,
  kThreadUiHelper = 3,
  kThreadMoreTaskHelper = 4,
  kThreadWebsocket = 5,
  kThreadCourseCommand = 6,
  kThreadApiPing = 7,
  // Reads whole files for their digests (seconds for a large video), away from
  // the helpers' short tasks.
  kThreadFileDigest = 8,
};

constexpr int kTaskThreadCount = 9;
constexpr int kAllTaskThreadsMask = (1 << kTaskThreadCount) - 1;

// The start-mask bit of one thread.
constexpr int TaskThreadBit(TaskThreadId id) { return 1 << id; }

// The thread's name, or nullptr for a number that names no task thread.
const char* GetTaskThreadName(int number);
