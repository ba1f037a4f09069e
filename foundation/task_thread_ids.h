#pragma once

// The program's eight task threads; a thread's bit in the start mask is 1 << its number.
enum TaskThreadId {
  kThreadApi = 0,
  kThreadHeartbeat = 1,
  kThreadHttp = 2,
  kThreadUiHelper = 3,
  kThreadMoreTaskHelper = 4,
  kThreadWebsocket = 5,
  kThreadCourseCommand = 6,
  kThreadApiPing = 7,
};

constexpr int kTaskThreadCount = 8;
constexpr int kAllTaskThreadsMask = 0xFF;

// The start-mask bit of one thread.
constexpr int TaskThreadBit(TaskThreadId id) { return 1 << id; }

// The thread's name, or nullptr for a number outside 0-7.
const char* GetTaskThreadName(int number);
