#pragma once

#include <gtest/gtest.h>

#include <json/value.h>

#include <mutex>
#include <string>
#include <vector>

#include "im_test_threads.h"

// What observers heard, from whichever thread they ran on.
template <typename T>
class Heard {
public:
  void Add(const T& value) {
    std::lock_guard<std::mutex> guard(lock_);
    values_.push_back(value);
  }
  std::vector<T> Values() const {
    std::lock_guard<std::mutex> guard(lock_);
    return values_;
  }
  size_t Size() const { return Values().size(); }

private:
  mutable std::mutex lock_;
  std::vector<T> values_;
};

// The IM SDK started with its test driver playing the hub, and the teacher
// logged in through the login manager.
class ImDriverTest : public ::testing::Test {
protected:
  static constexpr char kTeacher[] = "teacher01";

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Logs in through the login manager and waits for its observers to hear code.
  static void LogIn(int code = 200);
  // Logs out through the login manager and waits for its observers to hear it.
  static void LogOut();
  // The next frame of that type the SDK sends (frames sent before are dropped
  // by ClearSent), or a null value at the deadline.
  static Json::Value WaitSent(const std::string& type);
  static void ClearSent();
  static std::vector<Json::Value> SentOfType(const std::string& type);
  // A hub frame; "v" is added.
  static void Deliver(Json::Value frame);
  // The answer to a sent request, with its "seq".
  static void Answer(const Json::Value& request, const std::string& type, Json::Value fields);
  // Every frame delivered before has been handled and its callbacks have run on
  // the UI-helper thread.
  static void Fence();

  ScopedRemovers removers_;
};
