#pragma once

#include <cstdint>
#include <string>

// One operation the teacher did in a class room, as the service records it.
struct ClassOperationRecord {
  std::string roomId;
  std::string type;
  uint64_t lessonId = 0;
  uint64_t courseId = 0;
  std::string userId;
  bool result = true;
  std::string resultMessage;
};
