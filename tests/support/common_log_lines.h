/*
 * Collects common log lines as UTF-8 for a test; one lock guards the list, and Lines returns a
 * copy of it.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log_common.h"
#include "foundation/string_util.h"

// Hears every line of the common log while it lives, from any thread.
class CommonLogLines {
public:
  CommonLogLines()
      : remove_(LogCommon::GetInstance().Impl().AddSink([this](int, std::u16string line) {
          std::lock_guard<std::mutex> guard(lock_);
          lines_.push_back(UTF16ToUTF8(line));
        })) {}
  ~CommonLogLines() { remove_(); }
  CommonLogLines(const CommonLogLines&) = delete;
  CommonLogLines& operator=(const CommonLogLines&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }

private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  // Declared last so that the lock and the list are already built when its initializer attaches
  // the sink, which may be called at once from another thread.
  ObserverRemover remove_;
};
