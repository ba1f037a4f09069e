/*
 * Sends real HTTPS requests through ApiCaller and CHttpClient to the development service and
 * checks both what arrived there and what came back. The echo path returns the request as the
 * service saw it, with its verdict on the signature, while Control().Misbehave() plants a fault on
 * a path before the request is sent. Results arrive on another thread: callbacks hold copies of an
 * Awaited that share its state, and the test blocks on the original. Token, auth, signing key and
 * time-outs are process-wide, so whatever a test changes must be put back.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/task_post.h"
#include "service/api_caller.h"
#include "service/api_error_callback.h"
#include "service/api_settings.h"
#include "service/https_client.h"

namespace {

constexpr char kEcho[] = "/test/echo";

// Compares names with exact case and returns the first match. The marker for a missing header
// keeps it distinct from a header with an empty value.
std::string Header(const Json::Value& echo, const std::string& name) {
  for (const auto& pair : echo["headers"]) {
    if (pair[0].asString() == name) {
      return pair[1].asString();
    }
  }
  return "<absent>";
}

// Call this after the request has been sent: the send adds ts and sign to the caller's params, and
// the expected query must contain them.
std::string ExpectedQuery(const ApiParams& params) {
  std::string query;
  for (const auto& entry : params) {
    query +=
        (query.empty() ? "" : "&") + PercentEncode(entry.first) + "=" + PercentEncode(entry.second);
  }
  return query;
}

// Learns the thread's identity by running a task on it and waiting for the answer.
std::thread::id ResultThreadId() {
  Awaited<std::thread::id> id;
  PostTask(kThreadUiHelper, [id]() { id.Set(std::this_thread::get_id()); });
  return *id.Wait();
}

class ApiRoadTest : public ::testing::Test {
protected:
  // Clears the session before and after a test, so credentials set by one do not travel in the
  // headers of another.
  void SetUp() override {
    ApiSettings::SetToken("");
    ApiSettings::SetAuth("");
  }
  void TearDown() override {
    ApiSettings::SetToken("");
    ApiSettings::SetAuth("");
  }

  // Turns a callback-style send into a blocking call. If the deadline passes, it records a failure
  // and returns a default ApiResult, so the calling test goes on to its own checks. The callback
  // owns a copy of the Awaited, so a late result still has somewhere to go.
  ApiResult Await(const std::function<void(const ApiResultCallback&)>& send) {
    Awaited<ApiResult> result;
    send([result](const ApiResult& r) { result.Set(r); });
    auto value = result.Wait();
    EXPECT_TRUE(value.has_value()) << "no result before the deadline";
    return value.value_or(ApiResult());
  }
};

TEST_F(ApiRoadTest, SignedGetArrivesExactlyAsBuilt) {
  ApiSettings::SetToken("tok-1");
  ApiSettings::SetAuth("auth-1");
  // These values hold a space, a slash, non-ASCII text and the separators & and =, which would
  // break the query apart if they were not escaped.
  ApiParams params{{"name", "王 老师/1"}, {"q", "a+b&c=d"}};
  ApiResult result = Await(
      [&](const ApiResultCallback& done) { ApiCaller().AsyncGet(kEcho, params, done, false); });
  ASSERT_TRUE(result.IsSuccess()) << result.msg;
  const Json::Value& echo = result.data;
  EXPECT_EQ(echo["method"].asString(), "GET");
  EXPECT_EQ(echo["path"].asString(), "/api/test/echo");
  EXPECT_EQ(echo["query"].asString(), ExpectedQuery(params));
  EXPECT_EQ(echo["body"].asString(), "");
  // This is the service's own check of the signature, so it covers the request as received, not as
  // the client meant it.
  EXPECT_EQ(echo["signature"].asString(), "ok");
  EXPECT_EQ(Header(echo, "Accept"), "*/*");
  EXPECT_EQ(Header(echo, "token"), "tok-1");
  EXPECT_EQ(Header(echo, "auth"), "auth-1");
  // The header repeats the ts value that the send wrote into params.
  EXPECT_EQ(Header(echo, "tv-nonce"), params["ts"]);
  EXPECT_EQ(Header(echo, "tv-sign"), params["sign"]);
  EXPECT_EQ(Header(echo, "tv-access-key"), "vexa");
  EXPECT_EQ(Header(echo, "User-Agent"), BuildUserAgent());
  EXPECT_EQ(Header(echo, "Host"), "localhost:" + std::to_string(Service().port()));
}

TEST_F(ApiRoadTest, EncodedValuesAreSignedAsEncoded) {
  ApiParams params{{"q", "a b/c"}};
  ApiResult result = Await(
      [&](const ApiResultCallback& done) { ApiCaller().AsyncGet(kEcho, params, done, true); });
  ASSERT_TRUE(result.IsSuccess());
  // With the last argument true, the send replaces the caller's values with their encoded form: a
  // b/c becomes a+b%2Fc. Encoding that again would turn the percent sign into %25.
  EXPECT_EQ(params["q"], "a+b%2Fc");
  // Encoded once: the service reads the caller's own value.
  EXPECT_EQ(result.data["query"].asString(),
            "q=a+b%2Fc&sign=" + params["sign"] + "&ts=" + params["ts"]);
  EXPECT_EQ(result.data["signature"].asString(), "ok");
}

TEST_F(ApiRoadTest, SignedPostCarriesBodyAndOnlyStampInQuery) {
  ApiParams params{{"b", "2"}, {"a", "x y"}};
  ApiResult result = Await(
      [&](const ApiResultCallback& done) { ApiCaller().AsyncPost(kEcho, params, done, false); });
  ASSERT_TRUE(result.IsSuccess());
  const Json::Value& echo = result.data;
  EXPECT_EQ(echo["method"].asString(), "POST");
  // The body follows key order, not the order of the initializer, so a comes before b. The stamp
  // is not in the body; it travels in the query.
  EXPECT_EQ(echo["body"].asString(), "a=x%20y&b=2");
  EXPECT_EQ(echo["query"].asString(), "ts=" + params["ts"] + "&sign=" + params["sign"] +
                                          "&content-type=application%2Fx-www-form-urlencoded");
  // libcurl can add Expect: 100-continue to a POST by itself and then hold the body back while it
  // waits for an answer.
  EXPECT_EQ(Header(echo, "Expect"), "<absent>");
  EXPECT_EQ(echo["signature"].asString(), "ok");
}

// The parameters of a PUT or DELETE stay out of the body and are still covered by the signature.
// The DELETE passes true as its last argument and arrives with the form content type.
TEST_F(ApiRoadTest, PutAndDeleteCarryNoBody) {
  ApiParams putParams{{"id", "7"}};
  ApiResult put = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncPut(kEcho, putParams, done, false, false);
  });
  ASSERT_TRUE(put.IsSuccess());
  EXPECT_EQ(put.data["method"].asString(), "PUT");
  EXPECT_EQ(put.data["body"].asString(), "");
  EXPECT_EQ(put.data["signature"].asString(), "ok");

  ApiParams deleteParams{{"id", "8"}};
  ApiResult del = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncDelete(kEcho, deleteParams, done, false, true);
  });
  ASSERT_TRUE(del.IsSuccess());
  EXPECT_EQ(del.data["method"].asString(), "DELETE");
  EXPECT_EQ(Header(del.data, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(del.data["signature"].asString(), "ok");
}

// The client reuses a finished transfer's handle for the next request, so one
// request at a time: nothing of the one before may reach the plain GET after it.
TEST_F(ApiRoadTest, NothingOfOneRequestReachesTheNext) {
  using Send = std::function<void(ApiParams&, const ApiResultCallback&)>;
  const std::pair<std::string, Send> cases[] = {
      {"POST",
       [](ApiParams& params, const ApiResultCallback& done) {
         ApiCaller().AsyncPost(kEcho, params, done, false);
       }},
      {"PUT",
       [](ApiParams& params, const ApiResultCallback& done) {
         ApiCaller().AsyncPut(kEcho, params, done, false, true);
       }},
      {"DELETE",
       [](ApiParams& params, const ApiResultCallback& done) {
         ApiCaller().AsyncDelete(kEcho, params, done, false, true);
       }},
  };
  for (const auto& [method, send] : cases) {
    ApiParams params{{"id", "7"}};
    ApiResult first = Await([&](const ApiResultCallback& done) { send(params, done); });
    // Confirms that the first request really used the method under test; otherwise the GET after
    // it would prove nothing.
    ASSERT_EQ(first.data["method"].asString(), method);
    ApiParams none;
    ApiResult next = Await(
        [&](const ApiResultCallback& done) { ApiCaller().AsyncGet(kEcho, none, done, false); });
    ASSERT_TRUE(next.IsSuccess()) << method << ": " << next.msg;
    EXPECT_EQ(next.data["method"].asString(), "GET") << method;
    EXPECT_EQ(next.data["body"].asString(), "") << method;
    EXPECT_EQ(Header(next.data, "Content-Type"), "<absent>") << method;
    // A PUT asks for compressed replies, so a setting left on the handle would show up here.
    EXPECT_EQ(Header(next.data, "Accept-Encoding"), "<absent>") << method;
    EXPECT_EQ(next.data["signature"].asString(), "ok") << method;
  }
}

TEST_F(ApiRoadTest, ResultReachesThreadThreeBeforeTheErrorHandlers) {
  std::thread::id resultThread = ResultThreadId();
  Awaited<std::string> order;
  // The handler for code 0 also sees other successful replies, so it filters by a path that this
  // test alone uses. Callback and handler write to the same Awaited, which keeps their order.
  auto remove = ApiErrorCallback::GetInstance().AddHandler(0, [order, resultThread](const ApiResult& r) {
    if (r.data.isObject() && r.data["path"].asString() == "/api/test/echo/order") {
      order.Set(std::this_thread::get_id() == resultThread ? "handler"
                                                           : "handler on another thread");
    }
  });
  ApiParams params;
  ApiCaller().AsyncGet(
      "/test/echo/order", params,
      [order, resultThread](const ApiResult&) {
        order.Set(std::this_thread::get_id() == resultThread ? "callback"
                                                             : "callback on another thread");
      },
      false);
  ASSERT_TRUE(order.WaitCount(2, std::chrono::seconds(15)));
  EXPECT_EQ(order.Values(), (std::vector<std::string>{"callback", "handler"}));
  // Handlers are registered in a shared instance, so this one has to be removed or it would
  // outlive the test.
  remove();
}

TEST_F(ApiRoadTest, NotLoggedInReachesTheHandlerOf300) {
  Awaited<std::string> handled;
  auto remove = ApiErrorCallback::GetInstance().AddHandler(
      300, [handled](const ApiResult& r) { handled.Set(r.msg); });
  ApiParams params;
  // Sent without a callback and with no token, so the outcome can be seen only through the handler
  // for 300.
  ApiCaller().AsyncGet("/scholar/simple/info", params, ApiResultCallback(), false);
  auto msg = handled.Wait();
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(*msg, "账号未登录，请重新登录");
  remove();

  // The same path succeeds once the demo session is set, which ties the refusal above to the
  // missing login.
  ApiSettings::SetToken(DevServiceProcess::Settings()["demo_token"].asString());
  ApiSettings::SetAuth(DevServiceProcess::Settings()["demo_auth"].asString());
  ApiParams again;
  ApiResult profile = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncGet("/scholar/simple/info", again, done, false);
  });
  EXPECT_TRUE(profile.IsSuccess());
  EXPECT_EQ(profile.GetDataString("name"), "王老师");
}

TEST_F(ApiRoadTest, WrongKeyIsRefusedByTheService) {
  std::string key = ApiSettings::sign_key;
  ApiSettings::sign_key = "not-the-key";
  ApiParams params;
  ApiResult result = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncGet("/v3/common/ts", params, done, false);
  });
  // Restored before the checks, because other requests in this process sign with the same key.
  ApiSettings::sign_key = key;
  EXPECT_EQ(result.code, 403);
  EXPECT_FALSE(result.IsSuccess());
}

// One fault and the result expected from it: mode and extra describe the fault to the service,
// while code, msg and parsed are what the caller must receive. A null extra means the mode needs
// no details.
struct Misbehaviour {
  const char* mode;
  int code;
  const char* msg;
  bool parsed;
  Json::Value extra;
};

// Sets the HTTP status and the code inside the body separately, so they can disagree: 500 with
// code 0 is an error status around a body that claims success.
Json::Value StatusWithBody(int status, int code, const char* msg) {
  Json::Value extra;
  extra["status"] = status;
  extra["body"]["code"] = code;
  extra["body"]["msg"] = msg;
  extra["body"]["data"] = Json::Value();
  return extra;
}

// libcurl sends a request again when a reused connection drops it, up to five
// times (each time on another pooled connection, as many as earlier tests left
// open), so a rule must outlast six requests; each case has a path of its own.
constexpr int kRuleCount = 6;

// A transfer that fails is no reply, whatever part of a body came with it; an
// error status never carries a success.
TEST_F(ApiRoadTest, EveryMisbehaviourEndsInTheFailureResult) {
  // Broken transfers and replies that cannot be used both give -1, but with different messages. An
  // error status keeps the code and message of its body, as with 503 and busy, unless that body
  // claims success: 500 or 404 with code 0 also becomes -1 and counts as not parsed.
  const Misbehaviour cases[] = {
      {"drop", -1, "连接服务器失败", false, Json::Value()},
      {"truncated", -1, "连接服务器失败", false, Json::Value()},
      {"short", -1, "连接服务器失败", false, Json::Value()},
      {"html", -1, "服务器未响应", false, Json::Value()},
      {"nonjson", -1, "服务器未响应", false, Json::Value()},
      {"status", 500, "internal error", true, Json::Value()},
      {"status", 503, "busy", true, StatusWithBody(503, 503, "busy")},
      {"status", -1, "服务器未响应", false, StatusWithBody(500, 0, "")},
      {"status", -1, "服务器未响应", false, StatusWithBody(404, 0, "ok")},
  };
  int index = 0;
  for (const auto& c : cases) {
    // The index keeps the paths apart where a mode repeats: the four status cases use status5 to
    // status8. Leftover uses of one rule therefore cannot affect the next case.
    std::string path = std::string("/test/echo/") + c.mode + std::to_string(index++) + "/";
    ASSERT_TRUE(Control().Misbehave("/api" + path, c.mode, kRuleCount, c.extra));
    ApiParams params;
    ApiResult result = Await(
        [&](const ApiResultCallback& done) { ApiCaller().AsyncGet(path, params, done, false); });
    EXPECT_EQ(result.code, c.code) << c.mode;
    EXPECT_EQ(result.msg, c.msg) << c.mode;
    EXPECT_EQ(result.parsed, c.parsed) << c.mode;
    EXPECT_FALSE(result.IsSuccess()) << c.mode;
  }
}

TEST_F(ApiRoadTest, HtmlInTheMessageIsHiddenFromTheCallerOnly) {
  Json::Value extra;
  extra["code"] = 5001;
  extra["msg"] = "<html><body>gateway</body></html>";
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/htmlmsg", "code", 1, extra));
  Awaited<std::string> handled;
  auto remove = ApiErrorCallback::GetInstance().AddHandler(
      5001, [handled](const ApiResult& r) { handled.Set(r.msg); });
  ApiParams params;
  ApiResult result = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncGet("/test/echo/htmlmsg", params, done, false);
  });
  EXPECT_EQ(result.msg, "服务器异常");
  // With a callback present, the handler receives the replaced text too.
  EXPECT_EQ(handled.Wait().value_or(""), "服务器异常");

  // Without a callback the handlers see the service's message unchanged.
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/htmlmsg", "code", 1, extra));
  ApiParams again;
  ApiCaller().AsyncGet("/test/echo/htmlmsg", again, ApiResultCallback(), false);
  // Waits for two values because the first call has already stored one; the second is at index 1.
  ASSERT_TRUE(handled.WaitCount(2, std::chrono::seconds(15)));
  EXPECT_EQ(handled.Values()[1], "<html><body>gateway</body></html>");
  remove();
}

TEST_F(ApiRoadTest, SlowServiceTimesOutWithTheFailureResult) {
  // The 4000 ms delay planted below outlasts these shortened time-outs.
  CHttpClient::GetInstance().SetTimeouts(1, 1);
  Json::Value extra;
  extra["delay_ms"] = 4000;
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/slow", "delay", 1, extra));
  ApiParams params;
  ApiResult result = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncGet("/test/echo/slow", params, done, false);
  });
  // Put back before the checks, since the client instance is shared with the other tests.
  CHttpClient::GetInstance().SetTimeouts(20, 30);
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.msg, "连接服务器失败");
}

TEST_F(ApiRoadTest, WholeBodyFollowedByAStallIsAFailure) {
  CHttpClient::GetInstance().SetTimeouts(2, 2);
  Json::Value extra;
  extra["stall_s"] = 30;
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/stall", "stall", 1, extra));
  ApiParams params;
  ApiResult result = Await([&](const ApiResultCallback& done) {
    ApiCaller().AsyncGet("/test/echo/stall", params, done, false);
  });
  CHttpClient::GetInstance().SetTimeouts(20, 30);
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.msg, "连接服务器失败");
  // The body arrived whole, yet it is not parsed: the result of the transfer decides, not the
  // bytes received.
  EXPECT_FALSE(result.parsed);
}

// Replies held in memory are bounded, also when a small compressed body
// inflates past the bound.
TEST_F(ApiRoadTest, OversizedRepliesFailWithinTheBound) {
  // Pairs a fault mode with the name of its size parameter. The gzip reply is small on the wire
  // and grows to 48 MB when inflated, while the large one is 20 MB as sent.
  struct Case {
    const char* mode;
    const char* field;
    int megabytes;
  };
  const Case cases[] = {{"gzip", "inflated_mb", 48}, {"large", "size_mb", 20}};
  for (const auto& c : cases) {
    const std::string path = std::string("/api/test/echo/oversized/") + c.mode;
    Json::Value extra;
    extra[c.field] = c.megabytes;
    ASSERT_TRUE(Control().Misbehave(path, c.mode, kRuleCount, extra));
    Awaited<std::pair<int, size_t>> reply;
    // A PUT asks for compressed replies and inflates them.
    CHttpClient::GetInstance().AddPutRequest(
        Service().origin() + path, nullptr, [reply](const std::shared_ptr<CHttpRequest>& request) {
          reply.Set({request->result, request->response.size()});
        });
    const auto done = reply.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(done.has_value()) << c.mode;
    EXPECT_NE(done->first, CURLE_OK) << c.mode;
    // The transfer must fail, and what was buffered by then must also stay within the bound.
    EXPECT_LE(done->second, CHttpClient::kMaxReplyBytes) << c.mode;
  }
}

// Requests that wait for a free transfer towards a busy host start their
// time-out only when they run: slow replies ahead of them do not use it up.
TEST_F(ApiRoadTest, TimeSpentQueuedBehindSlowRequestsIsNotCounted) {
  CHttpClient::GetInstance().SetTimeouts(20, 3);
  Json::Value extra;
  extra["delay_ms"] = 30000;
  // The rule covers exactly as many requests as the host may have in transfer at once, so the slow
  // ones fill every slot and the healthy ones have to queue.
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/slowhost", "delay",
                                  CHttpClient::kMaxHostTransfers, extra));
  Awaited<ApiResult> slow;
  for (int i = 0; i < CHttpClient::kMaxHostTransfers; ++i) {
    ApiParams params;
    ApiCaller().AsyncGet(
        "/test/echo/slowhost", params, [slow](const ApiResult& r) { slow.Set(r); }, false);
  }
  Awaited<ApiResult> healthy;
  constexpr int kHealthy = 3;
  // These wait until the slow requests have run into the limit of 3. If waiting counted, their own
  // limit would be spent before they started and they would fail as well.
  for (int i = 0; i < kHealthy; ++i) {
    ApiParams params;
    ApiCaller().AsyncGet(
        kEcho, params, [healthy](const ApiResult& r) { healthy.Set(r); }, false);
  }
  const bool allDone = healthy.WaitCount(kHealthy, std::chrono::seconds(60)) &&
                       slow.WaitCount(CHttpClient::kMaxHostTransfers, std::chrono::seconds(60));
  // Restored before the assertion, which would otherwise return with the short limit still in
  // force.
  CHttpClient::GetInstance().SetTimeouts(20, 30);
  ASSERT_TRUE(allDone);
  for (const ApiResult& r : healthy.Values()) {
    EXPECT_TRUE(r.IsSuccess()) << r.msg;
  }
  // The slow requests must have timed out; had they succeeded, the queue would not have been
  // tested.
  for (const ApiResult& r : slow.Values()) {
    EXPECT_EQ(r.msg, "连接服务器失败");
  }
}

TEST_F(ApiRoadTest, UntrustedCertificateFailsTheTransfer) {
  Awaited<int> code;
  CHttpClient::GetInstance().AddGetRequest(
      Service().untrustedOrigin() + "/health", nullptr,
      [code](const std::shared_ptr<CHttpRequest>& r) { code.Set(r->result); });
  // The fallback of -1 differs from the expected curl code, so a missed deadline fails the check
  // too.
  EXPECT_EQ(code.Wait().value_or(-1), CURLE_PEER_FAILED_VERIFICATION);

  ApiParams params;
  ApiResult result = Await([&](const ApiResultCallback& done) {
    // A full address in place of a path is accepted here, and the certificate error reaches the
    // caller as the ordinary connection failure.
    ApiCaller().AsyncGet(Service().untrustedOrigin() + "/api/test/echo", params, done, false);
  });
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.msg, "连接服务器失败");
}

TEST_F(ApiRoadTest, HeaderWithLineBreakIsNeverSent) {
  // A path of its own: other tests' echoes may still be under way.
  const std::string path = std::string(kEcho) + "/line-break";
  const int servedBefore = Control().ServedUnder("/api" + path);
  // Sent as it stands, the line break would end the token header and start a second one,
  // X-Injected.
  ApiSettings::SetToken("tok\r\nX-Injected: 1");
  ApiParams params;
  ApiResult result = Await(
      [&](const ApiResultCallback& done) { ApiCaller().AsyncGet(path, params, done, false); });
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.msg, "连接服务器失败");
  // An unchanged count shows that the request was stopped on the client's side and not merely
  // refused by the service.
  EXPECT_EQ(Control().ServedUnder("/api" + path), servedBefore);
}

TEST_F(ApiRoadTest, RedirectIsDeliveredUnchangedAndNotFollowed) {
  for (int status : {301, 302, 307}) {
    const std::string path = "/api/test/echo/moved" + std::to_string(status);
    Json::Value extra;
    extra["status"] = status;
    extra["location"] = "/api/test/echo/target";
    extra["text"] = "moved away";
    ASSERT_TRUE(Control().Misbehave(path, "redirect", 1, extra));
    const int servedBefore = Control().ServedUnder(path);
    Awaited<std::pair<int, std::string>> reply;
    CHttpClient::GetInstance().AddGetRequest(
        Service().origin() + path, nullptr, [reply](const std::shared_ptr<CHttpRequest>& request) {
          reply.Set({request->result, request->response});
        });
    const auto done = reply.Wait();
    ASSERT_TRUE(done.has_value()) << status;
    // A 3xx status is a completed transfer for curl, so the result is 0 and the body arrives as
    // sent.
    EXPECT_EQ(done->first, 0) << status;
    EXPECT_EQ(done->second, "moved away") << status;
    // The count rises by exactly one, so the request was neither repeated nor sent back to the
    // same path.
    EXPECT_EQ(Control().ServedUnder(path), servedBefore + 1) << status;
  }
}

TEST_F(ApiRoadTest, ThousandQueuedRequestsCompleteExactlyOnce) {
  constexpr int kCount = 1000;
  std::mutex lock;
  std::vector<int> completions(kCount, 0);
  std::vector<std::string> mismatches;
  std::atomic<int> done{0};
  for (int i = 0; i < kCount; ++i) {
    ApiParams params{{"n", std::to_string(i)}};
    ApiCaller().AsyncGet(
        kEcho, params,
        [&, i](const ApiResult& r) {
          std::lock_guard<std::mutex> hold(lock);
          ++completions[i];
          std::string query = r.data["query"].asString();
          // Checks that a reply belongs to its own request. The trailing & keeps n=1 from matching
          // n=12, and failed requests are skipped because they carry no echo.
          if (r.IsSuccess() && query.rfind("n=" + std::to_string(i) + "&", 0) != 0) {
            mismatches.push_back(query);
          }
          // Counted last, after the records are updated, so reaching kCount means that every
          // callback has stored its outcome.
          ++done;
        },
        false);
  }
  // A request may fail under a loaded machine; it must still complete, once.
  ASSERT_TRUE(WaitUntil([&]() { return done == kCount; }, std::chrono::seconds(120)));
  std::lock_guard<std::mutex> hold(lock);
  // Counts the entries equal to 1, so a request that completed twice lowers the number just as a
  // lost one does.
  EXPECT_EQ(std::count(completions.begin(), completions.end(), 1), kCount);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

// Numbers are handed out when a request is queued, so two posts in a row differ by one without
// waiting for either reply. This holds only if nothing else sends in between.
TEST_F(ApiRoadTest, PostReturnsTheRequestSequenceNumber) {
  ApiParams a;
  ApiParams b;
  int first = ApiCaller().AsyncPost(kEcho, a, ApiResultCallback(), false);
  int second = ApiCaller().AsyncPost(kEcho, b, ApiResultCallback(), false);
  EXPECT_EQ(second, first + 1);
}

}  // namespace
