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

std::string ProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) {
    return "./";
  }
  std::string folder(path, static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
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
      return true;
    }
    const char* text = dlerror();
    error = text != nullptr ? text : "";
  }
  Log(kSdkLogError, "sdk nim load fail {0} {1}", {path, error});
  return false;
}

void SdkLibrary::Unload() {
  std::lock_guard<std::mutex> guard(State().lock);
  if (State().handle != nullptr) {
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
