#pragma once

#include <functional>
#include <utility>

#include "foundation/log_line.h"

// A call that start-up makes into a subsystem the shell cannot link: the
// subsystem fills it from its own start-up; one that nobody filled is skipped
// with a log line, so the program runs with the subsystems that exist.
template <typename... Args>
class StartUpHook {
public:
  using Function = std::function<void(Args...)>;

  explicit StartUpHook(const char* name) : name_(name) {}

  void Set(Function function) { function_ = std::move(function); }
  // Runs the function after the one set before, for hooks that several
  // subsystems join.
  void Add(Function function) {
    if (!function_) {
      function_ = std::move(function);
      return;
    }
    function_ = [first = std::move(function_), second = std::move(function)](Args... args) {
      first(args...);
      second(args...);
    };
  }
  bool IsSet() const { return static_cast<bool>(function_); }
  const char* Name() const { return name_; }

  // False when the hook was skipped.
  bool Run(Args... args) const {
    if (!function_) {
      LOG_LINE(LV_WAR, u"start-up: {0} not filled, skipped").AppendText(name_);
      return false;
    }
    function_(std::forward<Args>(args)...);
    return true;
  }

private:
  const char* name_;
  Function function_;
};
