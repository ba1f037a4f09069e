/*
 * Turns the SDK's callbacks into records that tests can wait for by name. Slot gives out the
 * address of a map entry as user data, Callback finds the recorder and the name through it, and
 * Add stores the record and wakes the waiters. One mutex guards the slots, the records and the
 * thread list, as callbacks come from other threads than the waiting test. A std::map does not
 * move its entries, so a slot stays valid as long as the recorder lives.
 */
#include "sdk_recorder.h"

#include <json/reader.h>

#include <chrono>
#include <memory>

void SdkRecorder::Callback(int code, const char* json, const void* user_data) {
  const auto* named = static_cast<const Named*>(user_data);
  // The thread is noted here, on the thread that calls back; null JSON is read as empty text, so
  // the code is still recorded.
  Record record;
  record.code = code;
  record.thread = std::this_thread::get_id();
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  std::string text = json != nullptr ? json : "";
  std::string errors;
  parser->parse(text.data(), text.data() + text.size(), &record.json, &errors);
  named->recorder->Add(named->name, record);
}

const void* SdkRecorder::Slot(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Named& named = slots_[name];
  named.recorder = this;
  named.name = name;
  return &named;
}

void SdkRecorder::Add(const std::string& name, Record record) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    records_[name].push_back(record);
    threads_.push_back(record.thread);
  }
  // Waiters for all names share one condition variable, so waking a single one might pick a waiter
  // for another name.
  added_.notify_all();
}

bool SdkRecorder::Wait(const std::string& name, Record* record, int timeout_ms) {
  // A record that came before the call is returned at once. On a time-out the result is false and
  // the caller's record is not touched.
  std::unique_lock<std::mutex> lock(mutex_);
  bool came = added_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [this, &name] { return !records_[name].empty(); });
  if (came) {
    *record = records_[name].front();
    records_[name].erase(records_[name].begin());
  }
  return came;
}

std::vector<SdkRecorder::Record> SdkRecorder::Take(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Record> taken;
  taken.swap(records_[name]);
  return taken;
}

// Taking or waiting for records does not shorten this list, so it covers every callback so far.
std::vector<std::thread::id> SdkRecorder::Threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_;
}
