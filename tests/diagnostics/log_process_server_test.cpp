/*
 * Exercises the receiving side of the log process link. Most tests hand raw text to
 * LogProcessServer::Feed inside the test process and read the effect back from the report and
 * upload settings. Those settings are shared by the whole process, so each of these tests saves
 * them first and puts them back at the end. The last test starts the real log_process program and
 * follows it through its own log file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/log/log_process_message.h"
#include "foundation/styled_json.h"
#include "diagnostics/log/log_upload_service.h"
#include "diagnostics/log_process/log_process_server.h"
#include "tests/support/wait_until.h"

namespace {

std::string Repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

}  // namespace

TEST(LogProcessServer, SplitsConcatenatedMessagesAcrossReads) {
  // The value holds a closing brace, a quote and an opening brace, so a splitter that counted
  // braces inside strings would cut the message in the wrong place.
  const std::string ext =
      ExtOfUploadApiSetting("/file-upload/token", 1, "filename", {{"type", "a}\"{b"}});
  std::string stream =
      StyledJsonText(MakeLogProcessMessage(11, ext)) + StyledJsonText(MakeLogProcessMessage(0, ""));
  std::string object;
  // Forty characters end inside the ext string, so there is no whole object to take yet.
  std::string head = stream.substr(0, 40);
  EXPECT_FALSE(TakeJsonObject(head, object));

  const LogUploadConfig saved = GetLogUploadConfig();
  LogProcessServer server("unused", 0);
  // The cut at 57 also falls inside the first message's ext. The server has to keep the first part
  // until the second Feed brings the rest, along with a complete second message.
  server.Feed(stream.substr(0, 57));
  server.Feed(stream.substr(57));
  EXPECT_EQ(GetLogUploadConfig().token_api_path, "/file-upload/token");
  EXPECT_EQ(GetLogUploadConfig().file_field_name, "filename");
  EXPECT_EQ(GetLogUploadConfig().extra_fields.at("type"), "a}\"{b");
  SetLogUploadConfig(saved);
}

TEST(LogProcessServer, MalformedMessagesAreSkippedAndTheNextOneServed) {
  const LogReportConfig saved = GetReportApiSetting();
  const LogUploadConfig savedUpload = GetLogUploadConfig();
  LogProcessServer server("unused", 0);
  const std::string good =
      StyledJsonText(MakeLogProcessMessage(10, ExtOfReportSetting("/log/next", 0)));
  // Each bad text is followed by a good message in the same Feed, and the good one must still take
  // effect. The cases are a stray brace, an ext that is an array, members of the wrong type, an
  // ext that is a number, and three deep nestings. In the last one the extra closing brace ends
  // the object around extra_kv.
  for (const std::string& bad :
       {std::string("}\n"), StyledJsonText(MakeLogProcessMessage(11, "[1, 2]")),
        StyledJsonText(
            MakeLogProcessMessage(11, R"({"extra_kv": [1], "api_type": "x", "api_name": 7})")),
        std::string(R"({"command": 1, "ext": 5})"),
        // Nesting past the JSON library's own limit, in the message and in its extension.
        R"({"command": 10, "x": )" + std::string(3000, '[') + std::string(3000, ']') + "}",
        Repeated("{\"a\":", 3000) + std::string(3000, '}'),
        StyledJsonText(MakeLogProcessMessage(
            11, "{\"extra_kv\":" + Repeated("{\"a\":", 3000) + std::string(3001, '}')))}) {
    // Reset in each round, so that the values checked below can only come from this round's good
    // message.
    SetReportApiSetting(LogReportConfig{"/log/before", 1});
    server.Feed(bad + good);
    EXPECT_EQ(GetReportApiSetting().api_path, "/log/next") << bad;
    EXPECT_EQ(GetReportApiSetting().method, 0);
  }
  SetReportApiSetting(saved);
  SetLogUploadConfig(savedUpload);
}

TEST(LogProcessServer, RealProcessAcceptsChannelFromItsOwner) {
  QTemporaryDir dir;
  auto client = std::make_shared<LogProcessClientController>();
  // The log_process program has to lie in the same folder as the test program.
  client->SetProgramPath(
      QDir(QCoreApplication::applicationDirPath()).filePath("log_process").toStdU16String());
  client->SendUploadSetting(LogReportConfig{"/log/client-logs", 1});
  client->Start(dir.path().toStdU16String(), static_cast<int>(::getpid()));
  ASSERT_TRUE(WaitUntil([&]() { return client->IsConnected(); }));
  // Reads as empty until the process has created its log, so it can be polled.
  const auto log = [&]() {
    QFile file(dir.filePath("log_process.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_TRUE(WaitUntil([&]() { return log().contains("log command 0"); }));
  // Needs no wait: command 10 was sent before Start and is handled ahead of command 0, whose line
  // is already in the log.
  EXPECT_TRUE(log().contains("log command 10"));
}
