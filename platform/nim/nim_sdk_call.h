#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include <json/value.h>

namespace nim {

// A result or notification as the SDK gives it: its code and its JSON object
// (an empty object when the text was not one).
using SdkJsonCallback = std::function<void(int code, const Json::Value& json)>;

// The SDK's functions, bound by name when called; a missing function does nothing.
class SdkCall {
public:
  // An operation: params go out as a JSON object text; callback (may be empty) gets
  // the result once, through the callback poster.
  static void Operation(const char* name, const Json::Value& params, const std::string& extension,
                        SdkJsonCallback callback);
  // An operation that reports more than once (the login's steps): its callback
  // is kept like a registration's, replacing the one of the previous call.
  static void SteppedOperation(const char* name, const Json::Value& params,
                               const std::string& extension, SdkJsonCallback callback);
  // An operation that may upload a file (a media message's send, a file upload):
  // first goes out as it is (a params text or a path); progress (may be empty) gets
  // the upload's reports and result its answer once, both through the callback poster.
  static void UploadOperation(const char* name, const std::string& first,
                              const std::string& extension, SdkJsonCallback result,
                              SdkJsonCallback progress);
  // A registration: the one callback of that event, replacing an earlier one; it
  // runs for every notification, through the callback poster.
  static void Register(const char* name, const std::string& extension, SdkJsonCallback callback);
  // A registration whose notifications go through the prompt poster: observers
  // that take them on any thread, and no sooner than the results posted before.
  static void PromptRegister(const char* name, const std::string& extension,
                             SdkJsonCallback callback);
  // Hands a callback its result through the callback poster, as the SDK's own do.
  static void Deliver(const SdkJsonCallback& callback, int code, const std::string& json);
  // Operation and Register for the modules whose results and events run on the SDK's
  // own thread, never through the poster (chat rooms).
  static void DirectOperation(const char* name, const Json::Value& params,
                              const std::string& extension, SdkJsonCallback callback);
  static void DirectRegister(const char* name, const std::string& extension,
                             SdkJsonCallback callback);
};

// A typed callback fed from the SDK's JSON: read turns (code, json) into a tuple
// of the callback's arguments. An empty callback gives an empty one.
template <typename Callback, typename Read>
SdkJsonCallback ReadInto(Callback callback, Read read) {
  if (!callback) {
    return nullptr;
  }
  return [callback = std::move(callback), read](int code, const Json::Value& json) {
    std::apply(callback, read(code, json));
  };
}

}  // namespace nim
