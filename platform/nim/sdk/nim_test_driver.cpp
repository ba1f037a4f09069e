/*
 * Stands in for the hub link with one process-wide state behind one mutex. Frames the SDK sends
 * are logged by RecordSent, which wakes a waiting test and, if an answer code is set, replies
 * through Deliver. Deliver and DropConnection call the sinks given to SetSinks, on a copy taken
 * under the lock and run after its release, because the mutex is not recursive and a sink may come
 * back into the driver. The clock and device calls pass this state by and go to the SDK itself.
 */
#include "nim_test_driver.h"

#include "nim_sdk.h"

#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct DriverState {
  std::mutex mutex;
  std::condition_variable sent_signal;
  bool attached = false;
  // Zero means that the driver answers nothing by itself.
  int auto_login_code = 0;
  // Detach leaves this count alone, so upload addresses stay distinct for the life of the process.
  int uploads = 0;
  std::vector<std::string> sent;
  std::vector<std::string> registrations;
  NimTestDriver::FrameSink frames;
  NimTestDriver::LossSink loss;
};

// The state is never deleted, so a thread still running while the process exits finds a live
// mutex.
DriverState& State() {
  static DriverState* state = new DriverState();
  return *state;
}

Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  Json::Value value;
  std::string errors;
  parser->parse(text.data(), text.data() + text.size(), &value, &errors);
  return value;
}

std::string FrameType(const std::string& text) { return Parse(text)["type"].asString(); }

// The hub's answer to a login, an echo or a logout, when the driver answers them itself.
std::string AutoAnswer(const Json::Value& request, int login_code) {
  // RecordSent lets only login, echo and logout through, so the last branch is a login. The copied
  // seq ties the answer to its request.
  Json::Value answer;
  answer["v"] = 1;
  answer["seq"] = request["seq"];
  if (request["type"] == "echo") {
    answer["type"] = "echo";
    answer["data"] = request["data"];
  } else if (request["type"] == "logout") {
    answer["type"] = "logout_result";
    answer["code"] = 200;
  } else {
    answer["type"] = "login_result";
    answer["code"] = login_code;
    answer["account"] = request["account"];
    // A refused login carries just the code and the account.
    if (login_code == 200) {
      answer["client_type"] = request["client_type"];
      answer["families"].append("im");
      answer["other_clients"] = Json::Value(Json::arrayValue);
    }
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, answer);
}

}  // namespace

// Frames left from an earlier run are dropped; sinks, registrations and the answer code stay as
// they were.
void NimTestDriver::Attach() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().attached = true;
  State().sent.clear();
}

// The sinks are kept: they come from SetSinks, not from Attach.
void NimTestDriver::Detach() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().attached = false;
  State().auto_login_code = 0;
  State().sent.clear();
  State().registrations.clear();
}

std::vector<std::string> NimTestDriver::TakeRegistrations() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return std::exchange(State().registrations, {});
}

void NimTestDriver::NoteRegistration(const char* name) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().attached) {
    State().registrations.push_back(name);
  }
}

bool NimTestDriver::IsAttached() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().attached;
}

// The file is opened at its end so that tellg gives its size. A path without a slash works too:
// npos + 1 wraps to 0 and the whole text is the name.
int NimTestDriver::Upload(const std::string& local_file, Json::Value* reply) {
  std::ifstream file(local_file, std::ios::binary | std::ios::ate);
  if (!file) {
    return 404;
  }
  const std::string name = local_file.substr(local_file.find_last_of('/') + 1);
  int number = 0;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    number = ++State().uploads;
  }
  (*reply)["url"] = "https://nim-test-driver.invalid/nos/files/" + std::to_string(number) + "/" + name;
  (*reply)["name"] = name;
  (*reply)["size"] = static_cast<Json::Int64>(file.tellg());
  return 200;
}

void NimTestDriver::SetSinks(FrameSink frames, LossSink loss) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().frames = std::move(frames);
  State().loss = std::move(loss);
}

void NimTestDriver::RecordSent(const std::string& frame) {
  Json::Value request = Parse(frame);
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sent.push_back(frame);
    int code = State().auto_login_code;
    std::string type = request["type"].asString();
    if (code != 0 && (type == "login" || type == "echo" || type == "logout")) {
      answer = AutoAnswer(request, code);
    }
  }
  // Waiters are woken before the answer is delivered, and Deliver needs the mutex, hence the block
  // that ends above.
  State().sent_signal.notify_all();
  if (!answer.empty()) {
    Deliver(answer);
  }
}

std::vector<std::string> NimTestDriver::TakeSentFrames() {
  std::lock_guard<std::mutex> lock(State().mutex);
  std::vector<std::string> taken;
  taken.swap(State().sent);
  return taken;
}

// The list is searched before any waiting, so a frame sent earlier is found at once. Frames of
// other types stay in their order, and on a time-out *frame is left untouched.
bool NimTestDriver::WaitForSentFrame(const std::string& type, std::string* frame, int timeout_ms) {
  std::unique_lock<std::mutex> lock(State().mutex);
  auto take = [&type, frame] {
    std::vector<std::string>& sent = State().sent;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
      if (FrameType(*it) == type) {
        *frame = *it;
        // Erasing invalidates the iterator, so the search must end here.
        sent.erase(it);
        return true;
      }
    }
    return false;
  };
  return State().sent_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), take);
}

// Without a sink the frame is dropped.
void NimTestDriver::Deliver(const std::string& frame_json) {
  FrameSink frames;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    frames = State().frames;
  }
  if (frames) {
    frames(frame_json);
  }
}

void NimTestDriver::SetAutoAnswerLogin(int code) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().auto_login_code = code;
}

void NimTestDriver::DropConnection() {
  LossSink loss;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    loss = State().loss;
  }
  if (loss) {
    loss();
  }
}

void NimTestDriver::UseTestClock(bool on) { NimSdk::Clock().SetManual(on); }

// The clock moves before the SDK is woken; woken first, it could still see the old time. Without a
// current SDK only the clock moves.
void NimTestDriver::AdvanceClock(int64_t ms) {
  NimSdk::Clock().Advance(ms);
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->WakeForClock();
  }
}

void NimTestDriver::SetDevices(int type, const std::string& devices_json) {
  SdkVChat::SetDeviceList(type, Parse(devices_json));
}

// The shared pointer keeps the SDK alive during the call. Without an SDK the answer is false and
// *path is not written.
bool NimTestDriver::IsDeviceStarted(int type, std::string* path) {
  const std::shared_ptr<NimSdk> sdk = NimSdk::Current();
  if (!sdk) {
    return false;
  }
  return sdk->VChat().StartedDevice(type, path);
}
