/*
 * Keeps a process-wide record of engine calls, the results scripted for them and a count of live
 * objects by kind. Record logs a call and answers with its scripted result, so one line in an
 * operation serves both. A single mutex guards all of it, letting threads log while a test reads.
 */
#include "platform/agora_rtc/rtc_call_log.h"

#include <map>
#include <mutex>

namespace agora {
namespace rtc {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, int> results;
  std::map<std::string, int> live;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

int RtcCallLog::Record(const std::string& operation, const std::string& arguments) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().calls.push_back(operation + "(" + arguments + ")");
  }
  // The lock is released by now: ResultOf takes the same mutex, which is not recursive.
  return ResultOf(operation);
}

std::vector<std::string> RtcCallLog::Take() {
  std::lock_guard<std::mutex> lock(State().mutex);
  std::vector<std::string> calls;
  calls.swap(State().calls);
  return calls;
}

void RtcCallLog::SetResult(const std::string& operation, int result) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().results[operation] = result;
}

int RtcCallLog::ResultOf(const std::string& operation) {
  std::lock_guard<std::mutex> lock(State().mutex);
  const auto result = State().results.find(operation);
  // An operation without a scripted result succeeds with 0.
  return result == State().results.end() ? 0 : result->second;
}

void RtcCallLog::CountObject(const std::string& kind, int delta) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().live[kind] += delta;
}

int RtcCallLog::LiveObjects(const std::string& kind) {
  std::lock_guard<std::mutex> lock(State().mutex);
  const auto live = State().live.find(kind);
  return live == State().live.end() ? 0 : live->second;
}

// Live counts are kept, because objects made before a reset still exist and will be counted down
// later.
void RtcCallLog::Reset() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().calls.clear();
  State().results.clear();
}

}  // namespace rtc
}  // namespace agora
