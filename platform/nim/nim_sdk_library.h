#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nim {

// Levels of the IM layer's log, as its log hook receives them.
enum SdkLogLevel {
  kSdkLogInfo = 1,
  kSdkLogWarning = 3,
  kSdkLogError = 4,
};

// A log line with "{0}", "{1}" placeholders and their values, written by whoever
// set the hook (the wrapper itself has no log).
using SdkLogHook = std::function<void(int level, const std::string& pattern,
                                      const std::vector<std::string>& values)>;

// The IM SDK library, loaded from the program's folder by file name and reached
// one exported function at a time.
class SdkLibrary {
public:
  static constexpr const char* kDefaultFileName = "libnim_sdk.so";

  // Another file name in the program's folder (tests name one that is missing).
  static void SetFileName(const std::string& file_name);
  static void SetLogHook(SdkLogHook hook);
  static void Log(int level, const std::string& pattern, const std::vector<std::string>& values);

  // Loads the library unless it is loaded; a failure is logged and leaves every
  // later call a no-op.
  static bool Load();
  static void Unload();
  static bool IsLoaded();
  // The exported function, or nullptr after printing "function [ name ] not found".
  static void* Resolve(const char* name);
};

}  // namespace nim
