#pragma once

#include "nim_sdk_api.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Plays the hub inside the process: while attached, the SDK's frames come here
// instead of a hub link, and the frames delivered here reach the SDK as if from
// the hub.
class NIM_SDK_EXPORT NimTestDriver {
public:
  static void Attach();
  static void Detach();

  // Frames the SDK sent, in order; taking them empties the list.
  static std::vector<std::string> TakeSentFrames();
  // Takes the first sent frame of that type, waiting up to timeout_ms for it.
  static bool WaitForSentFrame(const std::string& type, std::string* frame, int timeout_ms);

  // A hub frame; it runs through the SDK's frame reader on the SDK's thread.
  static void Deliver(const std::string& frame_json);
  // Answers each login with that code (and, while on, each echo and logout); 0 turns
  // it off.
  static void SetAutoAnswerLogin(int code);
  // As if the connection to the hub was lost.
  static void DropConnection();

  // The SDK's time-outs and re-login back-off follow a test clock while on.
  static void UseTestClock(bool on);
  static void AdvanceClock(int64_t ms);

  // The events registered while attached, by the SDK function's name, in order;
  // taking them empties the list.
  static std::vector<std::string> TakeRegistrations();
  // Called by each of the SDK's registration functions.
  static void NoteRegistration(const char* name);
  // The devices the SDK lists for a device type: a JSON array of {"path", "name"}.
  static void SetDevices(int type, const std::string& devices_json);
  // Whether the program started a device type, and with which path.
  static bool IsDeviceStarted(int type, std::string* path);

  using FrameSink = std::function<void(const std::string& frame)>;
  using LossSink = std::function<void()>;

private:
  friend class NimSdk;

  static bool IsAttached();
  // Plays the file store: an existing file is "uploaded" at once to an address of the
  // driver's own (reply {"url", "name", "size"}), a missing one answers 404.
  static int Upload(const std::string& local_file, Json::Value* reply);
  static void SetSinks(FrameSink frames, LossSink loss);
  static void RecordSent(const std::string& frame);
};
