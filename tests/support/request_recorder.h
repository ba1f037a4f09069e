#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <json/value.h>

#include "service/api_request.h"
#include "service/api_result.h"
#include "tests/support/wait_until.h"

// Takes every request in place of the service; a test reads what was asked
// and answers it when it likes.
class RequestRecorder {
public:
  struct Sent {
    ApiRequest request;
    ApiResultCallback callback;
  };

  RequestRecorder() {
    SetApiRequestSender([this](const ApiRequest& request, const ApiResultCallback& callback) {
      std::lock_guard<std::mutex> hold(lock_);
      sent_.push_back({request, callback});
    });
  }
  ~RequestRecorder() { SetApiRequestSender({}); }

  size_t Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return sent_.size();
  }
  Sent At(size_t index) const {
    std::lock_guard<std::mutex> hold(lock_);
    return sent_.at(index);
  }
  Sent Last() const {
    std::lock_guard<std::mutex> hold(lock_);
    return sent_.back();
  }
  // Waits for request number index (from 0), which other threads may send.
  ApiRequest WaitFor(size_t index) const {
    EXPECT_TRUE(WaitUntil([&] { return Count() > index; })) << "request " << index;
    return Count() > index ? At(index).request : ApiRequest();
  }
  // Answers request index with result, on the calling thread.
  void Answer(size_t index, const ApiResult& result) const {
    const ApiResultCallback callback = At(index).callback;
    if (callback) {
      callback(result);
    }
  }
  void AnswerLast(const ApiResult& result) const { Answer(Count() - 1, result); }
  // Answers with an upload token; a granted token starts an upload thread.
  void AnswerToken(size_t index, bool ok = true) {
    granted_ += ok ? 1 : 0;
    Answer(index, Token(ok));
  }
  int Granted() const { return granted_; }

  static ApiResult Success(const Json::Value& data) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    result.msg = "ok";
    result.data = data;
    return result;
  }
  // The data member of a reply whose data is the JSON text data_text.
  static Json::Value DataOf(const std::string& data_text) {
    ApiResult result;
    EXPECT_TRUE(ParseApiResult("{\"code\":0,\"msg\":\"\",\"data\":" + data_text + "}", result))
        << data_text;
    return result.data;
  }
  static ApiResult SuccessOf(const std::string& data_text) { return Success(DataOf(data_text)); }
  // An upload token for the test store, or its refusal.
  static ApiResult Token(bool ok) {
    Json::Value data(Json::objectValue);
    data["baseUrl"] = "https://cdn.test/";
    data["token"] = "tok";
    return ok ? Success(data) : Failure(401);
  }
  static ApiResult Failure(int code, const Json::Value& data = Json::Value()) {
    ApiResult result;
    result.code = code;
    result.parsed = code != -1;
    result.msg = "failed";
    result.data = data;
    return result;
  }

private:
  mutable std::mutex lock_;
  std::atomic<int> granted_{0};
  std::vector<Sent> sent_;
};
