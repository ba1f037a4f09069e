#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "platform/nbase/test_clock.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"

inline constexpr size_t kMiB = 1024 * 1024;

// The whole file, empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The development service for the whole suite, the UI-helper thread on a test clock and
// a fresh folder for each test.
class TransferTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  void SetUp() override;
  void TearDown() override;

  static DevServiceControl& Control() { return *control_; }
  std::string Url(const std::string& path) const { return control_->Url(path); }
  // The transfer counters of the service: downloads, mkblk, bput, mkfile, form.
  static Json::Value Stats();
  std::string Folder() const { return folder_; }
  // Names of the files in the test's folder (recursively), sorted.
  std::vector<std::string> FolderEntries() const;
  std::thread::id UiThreadId();

  nbase::TestClock clock_;
  BaseThreadManager threads_;

private:
  static std::unique_ptr<DevServiceProcess> service_;
  static std::unique_ptr<DevServiceControl> control_;
  std::string folder_;
};

// Collects what callbacks deliver, from any thread.
template <typename T>
class Collected {
public:
  void Add(const T& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.push_back(value);
  }
  std::vector<T> Values() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
  }
  size_t Size() const { return Values().size(); }

private:
  mutable std::mutex mutex_;
  std::vector<T> values_;
};
