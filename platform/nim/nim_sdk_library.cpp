/*
 * Owns the handle of the SDK's shared library and the log hook, both in one mutex-guarded state.
 * Load opens the file beside the program and routes the SDK's own log lines to the hook; Resolve
 * then looks up functions in the open handle, and Unload closes it. A file name set after a
 * successful Load takes effect at the next Load that follows an Unload.
 */
#include "platform/nim/nim_sdk_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>

namespace nim {

namespace {

struct LibraryState {
  std::mutex lock;
  std::string file_name = SdkLibrary::kDefaultFileName;
  SdkLogHook log_hook;
  void* handle = nullptr;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// Cuts the executable's path after its last slash: "/opt/app/tool" gives "/opt/app/". readlink
// adds no terminator, so the returned length sets the string's end. If the link can't be read, the
// current directory serves.
std::string ProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) {
    return "./";
  }
  std::string folder(path, static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

extern "C" {
typedef void (*SdkLogCallback)(int level, const char* line, const void* user_data);
typedef void (*RegisterSdkLogFunction)(const char* json_extension, SdkLogCallback callback,
                                       const void* user_data);
}

// The library's own lines (level 2 error, 3 warning) join the wrapper's log.
void ForwardSdkLog(int level, const char* line, const void* /*user_data*/) {
  constexpr int kLibraryError = 2;
  // Maps the SDK's numbers to the wrapper's: 2 becomes kSdkLogError (4), and other levels become
  // kSdkLogWarning (3).
  SdkLibrary::Log(level == kLibraryError ? kSdkLogError : kSdkLogWarning, "sdk {0}",
                  {line != nullptr ? line : ""});
}

void RouteSdkLog(void* handle, SdkLogCallback callback) {
  // Uses dlsym directly because Resolve would take the lock the callers already hold.
  auto function =
      reinterpret_cast<RegisterSdkLogFunction>(dlsym(handle, "nim_global_reg_sdk_log_cb"));
  if (function != nullptr) {
    function("", callback, nullptr);
  }
}

}  // namespace

void SdkLibrary::SetFileName(const std::string& file_name) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().file_name = file_name;
}

void SdkLibrary::SetLogHook(SdkLogHook hook) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().log_hook = std::move(hook);
}

void SdkLibrary::Log(int level, const std::string& pattern,
                     const std::vector<std::string>& values) {
  SdkLogHook hook;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // The hook is copied out and run unlocked, so it may itself call methods that take the lock.
    hook = State().log_hook;
  }
  if (hook) {
    hook(level, pattern, values);
  }
}

bool SdkLibrary::Load() {
  std::string path;
  std::string error;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().handle != nullptr) {
      return true;
    }
    path = ProgramFolder() + State().file_name;
    State().handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (State().handle != nullptr) {
      RouteSdkLog(State().handle, &ForwardSdkLog);
      return true;
    }
    const char* text = dlerror();
    error = text != nullptr ? text : "";
  }
  // Logged after the block ends, since Log takes the same non-recursive mutex.
  Log(kSdkLogError, "sdk nim load fail {0} {1}", {path, error});
  return false;
}

void SdkLibrary::Unload() {
  std::lock_guard<std::mutex> guard(State().lock);
  if (State().handle != nullptr) {
    // Done before dlclose, while the handle can still be searched.
    RouteSdkLog(State().handle, nullptr);
    dlclose(State().handle);
    State().handle = nullptr;
  }
}

bool SdkLibrary::IsLoaded() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().handle != nullptr;
}

void* SdkLibrary::Resolve(const char* name) {
  void* function = nullptr;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().handle != nullptr) {
      function = dlsym(State().handle, name);
    }
  }
  if (function == nullptr) {
    std::printf("function [ %s ] not found \n", name);
    std::fflush(stdout);
  }
  return function;
}

}  // namespace nim
