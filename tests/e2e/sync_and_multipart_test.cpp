/*
 * Compares what ApiCaller puts on the wire with what the service received, for synchronous PUTs,
 * file uploads and crash uploads. The service echoes a PUT or records an upload, and the tests
 * read back its headers, signature and body. They also cover how failures reach the caller: as a
 * returned text for SyncPut, as an ApiResult for file uploads. The HTTP layer is started once for
 * the whole suite, while tokens and the temporary folder are renewed for each test.
 */
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <json/json.h>

#include "e2e_environment.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "platform/nbase/base64.h"
#include "platform/nim/nim_http.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/transfer/multipart_body.h"

namespace {

// Expected when no usable reply was read: a dropped or refused PUT, or an upload answered with
// something other than JSON. The text below is for uploads that got no reply or were never sent.
const char kNoReply[] = "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xAA\xE5\x93\x8D\xE5\xBA\x94";
const char kConnectFailed[] =
    "\xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE5\xA4\xB1\xE8\xB4\xA5";

// Headers come as a list of name and value pairs. The first exact match wins, and "<absent>" keeps
// a header that was not sent apart from one with an empty value.
std::string HeaderOf(const Json::Value& headers, const std::string& name) {
  for (const auto& pair : headers) {
    if (pair[0].asString() == name) {
      return pair[1].asString();
    }
  }
  return "<absent>";
}

// Provides fixed credentials, a folder for files to upload and access to the uploads the service
// has recorded.
class SyncAndMultipartTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    nim_http_init();
    // The test service has its own certificate authority, which the HTTP layer must know before
    // the first upload.
    nim_http_set_ca_file(Service().caFile().c_str());
  }
  static void TearDownTestSuite() { nim_http_uninit(); }

  void SetUp() override {
    Control().Post("/_control/reset", "");
    Control().Post("/_control/transfers/reset", "");
    ApiSettings::SetToken("tok-1");
    ApiSettings::SetAuth("auth-1");
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vexa-uploads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    ApiSettings::SetToken("");
    ApiSettings::SetAuth("");
    // A folder can be removed only when it is empty, so the files go first. Only these two names
    // are covered: a test that writes another file must add it here.
    std::remove((folder_ + "/slides.pptx").c_str());
    std::remove((folder_ + "/crash.dmp").c_str());
    std::remove(folder_.c_str());
  }

  // The uploads the service received, once there are count of them.
  Json::Value Uploads(size_t count) {
    Json::Value uploads;
    WaitUntil([&]() {
      std::istringstream(Control().Get("/_control/uploads")) >> uploads;
      // If too few uploads arrive in time, the caller gets those that did, and its own checks
      // fail.
      return uploads.size() >= count;
    });
    return uploads;
  }
  static std::string Body(const Json::Value& upload) {
    std::string body;
    // The service reports bodies in Base64, since they may hold bytes that JSON text cannot carry.
    nbase::Base64Decode(upload["body"].asString(), &body);
    return body;
  }
  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = folder_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::string folder_;
};

}  // namespace

TEST_F(SyncAndMultipartTest, SyncPutSendsSignedEmptyPutAndReadsTheReply) {
  ApiCaller caller;
  ApiParams params{{"case_id", "17"}};
  ApiResult result;
  // SyncPut returns the error text, so an empty string means success.
  EXPECT_EQ(caller.SyncPut("/test/echo/case", params, &result), "");
  ASSERT_TRUE(result.IsSuccess());
  const Json::Value echo = result.GetData();
  EXPECT_EQ(echo["method"].asString(), "PUT");
  EXPECT_EQ(echo["signature"].asString(), "ok");
  EXPECT_EQ(echo["body"].asString(), "");
  EXPECT_EQ(HeaderOf(echo["headers"], "Content-Type"), "text/plain");
  EXPECT_EQ(HeaderOf(echo["headers"], "token"), "tok-1");
  EXPECT_EQ(HeaderOf(echo["headers"], "auth"), "auth-1");
  // The call adds "ts" to the caller's params, and the same value is sent as the nonce; the map
  // held only case_id before.
  EXPECT_EQ(HeaderOf(echo["headers"], "tv-nonce"), params["ts"]);
  EXPECT_EQ(HeaderOf(echo["headers"], "tv-access-key"), "vexa");
  EXPECT_NE(caller.response.find("\"method\""), std::string::npos);
}

TEST_F(SyncAndMultipartTest, SyncPutErrorsComeFromTheReply) {
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/dropped", "drop"));
  ApiParams dropped;
  ApiResult noReply;
  EXPECT_EQ(ApiCaller().SyncPut("/test/echo/dropped", dropped, &noReply), kNoReply);
  EXPECT_EQ(noReply.code, -1);

  Json::Value extra;
  extra["code"] = 500;
  extra["msg"] = "case taken";
  ASSERT_TRUE(Control().Misbehave("/api/test/echo/taken", "code", 1, extra));
  ApiParams taken;
  ApiResult refused;
  // A refusal by the service keeps its own message and code, unlike the dropped connection above,
  // which gets a fixed text and -1.
  EXPECT_EQ(ApiCaller().SyncPut("/test/echo/taken", taken, &refused), "case taken");
  EXPECT_EQ(refused.code, 500);
}

TEST_F(SyncAndMultipartTest, SyncPutNeverSendsAControlCharacterInAHeader) {
  ApiSettings::SetToken("tok\r\nX-Injected: 1");
  const int served = Control().ServedUnder("/api/test/echo/injected");
  ApiParams params;
  ApiResult result;
  EXPECT_EQ(ApiCaller().SyncPut("/test/echo/injected", params, &result), kNoReply);
  // An unchanged count shows that the request was stopped before sending, not refused by the
  // service.
  EXPECT_EQ(Control().ServedUnder("/api/test/echo/injected"), served);
}

TEST_F(SyncAndMultipartTest, FileUploadSendsExactMultipartAndAnswersOnThreadThree) {
  // The literal has 22 characters, so a length of 23 also takes in its closing zero byte. With the
  // line break and the start of a delimiter line, this checks that the content is copied as bytes
  // and neither cut nor altered.
  const std::string content("PK\x03\x04 deck \r\n--BOUNDARY", 23);
  const std::string path = WriteFile("slides.pptx", content);
  Awaited<std::pair<ApiResult, std::thread::id>> done;
  Awaited<double> progress;
  ApiCaller().AsyncUploadFiles(
      Service().origin() + "/upload/files", UTF8ToUTF16(path), u"\u8bfe\u4ef6.pptx",
      [done](const ApiResult& result) {
        done.Set({result, std::this_thread::get_id()});
      },
      [progress](double percent) { progress.Set(percent); });
  const auto outcome = done.Wait();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->first.IsSuccess());
  Awaited<std::thread::id> uiThread;
  // The id of the UI-helper thread is learned from a task posted there, then compared with the
  // thread the callback ran on.
  PostTask(kThreadUiHelper, [uiThread]() { uiThread.Set(std::this_thread::get_id()); });
  EXPECT_EQ(outcome->second, *uiThread.Wait());

  const Json::Value upload = Uploads(1)[0];
  MultipartBody expected;
  // The file name is passed as UTF-16 and must arrive as the same name in UTF-8.
  expected.AddFile("upload_files", "\xE8\xAF\xBE\xE4\xBB\xB6.pptx",
                   "application/x-www-form-urlencoded", content);
  EXPECT_EQ(Body(upload), expected.Finish());
  EXPECT_EQ(HeaderOf(upload["headers"], "Content-Type"), MultipartBody::ContentType());
  EXPECT_EQ(HeaderOf(upload["headers"], "token"), "tok-1");
  EXPECT_EQ(HeaderOf(upload["headers"], "auth"), "auth-1");
  EXPECT_EQ(HeaderOf(upload["headers"], "tv-access-key"), "vexa");
  // A file upload carries the access key but no signature, in contrast to the PUT above and the
  // crash upload below.
  EXPECT_EQ(HeaderOf(upload["headers"], "tv-sign"), "<absent>");
  const auto percents = progress.Values();
  EXPECT_FALSE(percents.empty());
  // Before the transfer knows its size there is no share to report.
  for (double percent : percents) {
    EXPECT_TRUE(std::isfinite(percent) && percent >= 0 && percent <= 100) << percent;
  }
}

TEST_F(SyncAndMultipartTest, FileNameThatCouldBreakItsHeaderLineIsNeverSent) {
  const std::string path = WriteFile("slides.pptx", "deck");
  // Each name holds a character that does not belong inside the quoted filename: a line break,
  // another control character, DEL or the quote itself.
  const std::u16string names[] = {u"a\r\nContent-Type: text/html.pptx", u"a\n.pptx", u"a\x01.pptx",
                                  u"a\x7f.pptx", u"a\".pptx"};
  const int served = Control().ServedUnder("/upload/files");
  for (const std::u16string& name : names) {
    Awaited<std::pair<ApiResult, std::thread::id>> done;
    ApiCaller().AsyncUploadFiles(
        Service().origin() + "/upload/files", UTF8ToUTF16(path), name,
        [done](const ApiResult& result) {
          done.Set({result, std::this_thread::get_id()});
        },
        nullptr);
    const auto outcome = done.Wait();
    ASSERT_TRUE(outcome.has_value()) << UTF16ToUTF8(name);
    EXPECT_EQ(outcome->first.code, -1);
    // The caller sees the same result as for a failed connection, again on the UI-helper thread.
    EXPECT_EQ(outcome->first.msg, kConnectFailed);
    Awaited<std::thread::id> uiThread;
    PostTask(kThreadUiHelper, [uiThread]() { uiThread.Set(std::this_thread::get_id()); });
    EXPECT_EQ(outcome->second, *uiThread.Wait());
  }
  EXPECT_EQ(Control().ServedUnder("/upload/files"), served);
}

TEST_F(SyncAndMultipartTest, MissingFileSendsOnlyTheClosingDelimiter) {
  Awaited<ApiResult> done;
  ApiCaller().AsyncUploadFiles(
      Service().origin() + "/upload/files", UTF8ToUTF16(folder_ + "/absent.pptx"), u"absent.pptx",
      [done](const ApiResult& result) { done.Set(result); }, nullptr);
  ASSERT_TRUE(done.Wait().has_value());
  // The request is still sent when the file cannot be read, but without a part for it, so the body
  // is the closing delimiter alone.
  EXPECT_EQ(Body(Uploads(1)[0]), "--BOUNDARYfareoigj9032490aggsrths--\r\n");
}

TEST_F(SyncAndMultipartTest, UploadReplyThatIsNotJsonOrNoReplyAtAll) {
  ASSERT_TRUE(Control().Misbehave("/upload/files", "nonjson"));
  // A dropped reused connection is retried once by the transfer library.
  ASSERT_TRUE(Control().Misbehave("/upload/gone", "drop", 3));
  Awaited<ApiResult> notJson;
  Awaited<ApiResult> gone;
  ApiCaller().AsyncUploadFiles(
      Service().origin() + "/upload/files", u"", u"x",
      [notJson](const ApiResult& result) { notJson.Set(result); }, nullptr);
  ApiCaller().AsyncUploadFiles(
      Service().origin() + "/upload/gone", u"", u"x",
      [gone](const ApiResult& result) { gone.Set(result); }, nullptr);
  const auto first = notJson.Wait();
  ASSERT_TRUE(first.has_value());
  // Both failures give -1; the message tells them apart, one for a reply that could not be read
  // and one for no reply.
  EXPECT_EQ(first->code, -1);
  EXPECT_FALSE(first->parsed);
  EXPECT_EQ(first->msg, kNoReply);
  const auto second = gone.Wait();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->code, -1);
  EXPECT_EQ(second->msg, kConnectFailed);
}

TEST_F(SyncAndMultipartTest, UploadReplyNestedPastTheJsonLimitIsUnreadable) {
  Json::Value deep;
  // The brackets balance, so the text is well formed, and only its depth of 5000 arrays makes it
  // unreadable.
  deep["text"] = "{\"code\":0,\"data\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  ASSERT_TRUE(Control().Misbehave("/upload/files", "nonjson", 1, deep));
  Awaited<ApiResult> done;
  ApiCaller().AsyncUploadFiles(
      Service().origin() + "/upload/files", u"", u"x",
      [done](const ApiResult& result) { done.Set(result); }, nullptr);
  const auto outcome = done.Wait();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->code, -1);
  EXPECT_FALSE(outcome->parsed);
}

TEST_F(SyncAndMultipartTest, CrashUploadSignsItsWholeBody) {
  ApiCaller().AsyncUploadCrashFile("/upload/crash", "it \"broke\"", u"");
  // The length is given because the data holds a zero byte after "MDMP"; without it the string
  // would end after 4 characters.
  const std::string dump("MDMP\0\1\2", 7);
  ApiCaller().AsyncUploadCrashFile("/upload/crash", "again",
                                   UTF8ToUTF16(WriteFile("crash.dmp", dump)));
  const Json::Value uploads = Uploads(2);
  ASSERT_EQ(uploads.size(), 2u);
  std::string withoutDump = Body(uploads[0]);
  std::string withDump = Body(uploads[1]);
  // The two uploads run independently and may arrive in either order, so the one with the text
  // "again" is taken as the one with the dump.
  if (withoutDump.find("again") != std::string::npos) {
    std::swap(withoutDump, withDump);
  }
  MultipartBody five;
  five.AddField("type", "Crash");
  five.AddField("content", "it \"broke\"");
  five.AddField("biz_id", "0");
  five.AddField("courseId", "0");
  five.AddField("source", "server");
  // With an empty dump path the body consists of the five text fields and no file part. The quotes
  // in the content stay as they are, since they stand in the body and not in a header line.
  EXPECT_EQ(withoutDump, five.Finish());
  // The 13 digits in the file name are not known beforehand, so the part's header is matched by a
  // pattern instead of a rebuilt body.
  const std::regex file_part(
      "name=\"file\"; filename=\"PC_LOGFILE_" + GetMacAddress() +
      "_[0-9]{13}\\.dmp\"\r\nContent-Type: application/octet-stream\r\n\r\n");
  EXPECT_TRUE(std::regex_search(withDump, file_part));
  // The closing delimiter directly after the dump shows that the file is the last part and that
  // its zero byte did not cut it short.
  EXPECT_NE(withDump.find(dump + "\r\n--BOUNDARYfareoigj9032490aggsrths--\r\n"), std::string::npos);
  for (const auto& upload : uploads) {
    // The service checks the signature against what it received, and it must hold both with and
    // without a dump.
    EXPECT_EQ(upload["signature"].asString(), "ok");
    EXPECT_EQ(HeaderOf(upload["headers"], "token"), "tok-1");
    EXPECT_NE(HeaderOf(upload["headers"], "User-Agent"), "<absent>");
  }
}
