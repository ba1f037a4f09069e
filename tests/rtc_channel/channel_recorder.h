/*
 * Turns each join result into a line of text, so a test can compare the reports of several
 * channels as one list. The callbacks made here write through Add, and readers get copies taken
 * under the same mutex.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/base_data_channel.h"
#include "tests/support/wait_until.h"

// What join callbacks heard, from whichever thread, one text per call.
class ChannelRecorder {
public:
  ChatJoinCallback Chat(const std::string& name = "chat") {
    // Captures this, so the recorder must outlive every call of the callback.
    return [this, name](int code, const std::string& channel, unsigned int uid,
                        const std::string& extra) {
      // For example, code 52 on "c2" with uid 0 and no extra, named "second", gives "second 52 c2
      // 0 ''".
      Add(name + " " + std::to_string(code) + " " + channel + " " + std::to_string(uid) + " '" +
          extra + "'");
    };
  }
  DataJoinCallback Data(const std::string& name = "data") {
    return [this, name](const std::string& channel, int code) {
      Add(name + " " + channel + " " + std::to_string(code));
    };
  }
  void Add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(text);
  }
  std::vector<std::string> Heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.clear();
  }
  bool WaitFor(size_t count) {
    return WaitUntil([this, count] { return Heard().size() >= count; });
  }

private:
  std::mutex mutex_;
  std::vector<std::string> heard_;
};
