#pragma once

#include <string>
#include <vector>

namespace agora {
namespace rtc {

// What the engine was asked, in order, as "operation(arguments)" texts, the
// result a test wants an operation to answer, and the objects still open.
// Thread-safe.
class RtcCallLog {
public:
  // Records one call and answers its result: 0 unless a test set another.
  static int Record(const std::string& operation, const std::string& arguments = std::string());
  static std::vector<std::string> Take();
  static void SetResult(const std::string& operation, int result);
  // The result set for an operation that is answered without being recorded.
  static int ResultOf(const std::string& operation);
  // Objects handed out and not yet released, by kind ("engine", "parameter").
  static void CountObject(const std::string& kind, int delta);
  static int LiveObjects(const std::string& kind);
  static void Reset();
};

}  // namespace rtc
}  // namespace agora
