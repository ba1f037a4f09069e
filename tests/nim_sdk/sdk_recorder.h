#pragma once

#include "platform/nim/sdk/nim_sdk_api.h"

#include <json/value.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Collects what the SDK calls back, by name, for tests to wait on.
class SdkRecorder {
public:
  struct Record {
    int code = 0;
    Json::Value json;
    std::thread::id thread;
  };

  static void Callback(int code, const char* json, const void* user_data);
  // The user data that makes Callback record under name.
  const void* Slot(const std::string& name);

  // Takes the oldest record of that name, waiting up to the test deadline.
  bool Wait(const std::string& name, Record* record, int timeout_ms = 15000);
  // Takes every record of that name there is now.
  std::vector<Record> Take(const std::string& name);
  std::vector<std::thread::id> Threads();

private:
  struct Named {
    SdkRecorder* recorder;
    std::string name;
  };
  void Add(const std::string& name, Record record);

  std::mutex mutex_;
  std::condition_variable added_;
  std::map<std::string, Named> slots_;
  std::map<std::string, std::vector<Record>> records_;
  std::vector<std::thread::id> threads_;
};
