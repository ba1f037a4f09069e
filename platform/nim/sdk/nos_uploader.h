#pragma once

#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Uploads files to the IM file store beside the hub, one after the other on a
// thread of its own, so that the worker keeps serving the hub meanwhile. TLS is
// verified with the configured CA file.
class NosUploader {
public:
  struct Job {
    std::string local_file;
    std::string account;
    std::string token;
    // Bytes sent and the file's size, from the upload's thread.
    std::function<void(int64_t sent, int64_t total)> progress;
    // 200 and the store's answer ({"url", "name", "size", "md5"}), or the failure.
    std::function<void(int code, const Json::Value& reply)> done;
  };

  static constexpr int kNoStore = 414;
  static constexpr int kNoFile = 404;
  static constexpr int kTransferFailed = 500;

  // The store's upload address beside the hub's: wss://HOST:PORT/hub gives
  // https://HOST:PORT/nos/upload; empty for an address that is not a WebSocket one.
  static std::string StoreAddress(const std::string& hub_address);

  NosUploader(std::string store_address, std::string ca_file);
  // Jobs not yet started end with kTransferFailed; a running one is stopped.
  ~NosUploader();

  void Add(Job job);

private:
  void Run();
  int Transfer(const Job& job, Json::Value* reply);

  const std::string store_address_;
  const std::string ca_file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  // Also read by a running transfer, which it stops.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
