#pragma once

#include <string>

// The SDK's log: lines go to the callback the program registered through
// nim_global_reg_sdk_log_cb, on the thread that writes them; without one they
// are dropped. The hub link's own reasons come along as warnings.
class SdkLog {
public:
  enum Level { kError = 2, kWarning = 3 };
  using Callback = void (*)(int level, const char* line, const void* user_data);

  // A null callback removes the one registered.
  static void SetCallback(Callback callback, const void* user_data);
  static void Write(Level level, const std::string& line);
};
