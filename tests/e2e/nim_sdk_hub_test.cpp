/*
 * Drives the IM SDK's C interface against the hub of the development service and checks both what
 * the SDK reports back and what the hub's control interface says the student fetched. The fixture
 * starts the SDK, registers its callbacks and logs the demo teacher in before a test body runs,
 * and cleans the SDK up afterwards. Answers come through one shared callback, which parses the
 * JSON and stores it with its code in whichever Awaited object was passed as user data. Tests then
 * wait on these objects rather than sleeping.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>

#include "e2e_environment.h"
#include "platform/hub_link/hub_link.h"
#include "platform/nim/sdk/nim_sdk_api.h"
#include "tests/support/demo_data.h"

namespace {

using Result = std::pair<int, Json::Value>;

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

// The empty indentation puts the whole value on one line, the form used for SDK parameters, hub
// frames and failure messages alike.
std::string Text(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// One callback serves login, receive, kickout, send and progress, because user_data alone decides
// where a result lands. It must therefore come from UserData() of an Awaited<Result>, and json
// must not be null, since it becomes a std::string.
void Record(int code, const char* json, const void* user_data) {
  Awaited<Result>::SetAt(user_data, Result(code, Parse(json)));
}

std::string HubToken(const std::string& account) { return Control().HubToken(account); }

std::string HubAddress() { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

// The SDK logged in to the development service's hub as the demo teacher.
class NimSdkHubTest : public ::testing::Test {
protected:
  // Receive and kickout callbacks are registered before the login, so nothing that arrives right
  // after it can be missed.
  void SetUp() override {
    Json::Value config;
    config["hub_address"] = HubAddress();
    config["ca_file"] = Service().caFile();
    ASSERT_TRUE(nim_client_init("app-key", "Vexalore", "", Text(config).c_str()));
    nim_talk_reg_receive_cb("", &Record, received_.UserData());
    nim_client_reg_kickout_cb("", &Record, kicked_.UserData());
    Json::Value params;
    params["app_key"] = "app-key";
    params["account"] = kDemoTeacher;
    params["token"] = HubToken(kDemoTeacher);
    nim_client_login(Text(params).c_str(), "", &Record, login_.UserData());
    // The login callback reports step by step into the same object. The third report, at index 2,
    // must carry login_step 3 and code 200; checking an earlier one would let a test start before
    // the login is complete.
    ASSERT_TRUE(login_.WaitCount(3, kTestDeadline));
    Result done = login_.Values()[2];
    ASSERT_EQ(done.first, 200) << Text(done.second);
    ASSERT_EQ(done.second["login_step"].asInt(), 3);
  }

  // Runs before the fixture's members are destroyed, so the Awaited objects behind the registered
  // callbacks still exist while the SDK shuts down.
  void TearDown() override { nim_client_cleanup(""); }

  // Returns without waiting; the acknowledgement goes to answer, while the student's reply arrives
  // separately in received_. The two null arguments leave out the progress callback and its user
  // data.
  void SendText(const std::string& client_msg_id, const std::string& text,
                const Awaited<Result>& answer) {
    Json::Value params;
    params["msg"]["to_accid"] = kDemoStudent;
    params["msg"]["to_type"] = 0;
    params["msg"]["client_msg_id"] = client_msg_id;
    params["msg"]["msg_type"] = 0;
    params["msg"]["msg_body"] = text;
    nim_talk_send_msg(Text(params).c_str(), "", &Record, answer.UserData(), nullptr, nullptr);
  }

  // A picture of its own on the disk; its bytes go to bytes.
  std::string WritePicture(QByteArray* bytes) {
    // Gives a repeatable pattern of values from 0 to 250: index 35 yields 245, and index 36 yields
    // 252 % 251 = 1. The content is no real image; only its size and hash matter to the tests.
    for (int i = 0; i < 300000; ++i) {
      bytes->append(static_cast<char>(i * 7 % 251));
    }
    // The space and the non-ASCII characters are deliberate test input: the upload test expects
    // this exact name back.
    const QString path = dir_.filePath("板书 1.png");
    QFile file(path);
    // The file closes when the function returns, so all bytes are written out before a caller
    // hands the path to the SDK.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
    return path.toStdString();
  }

  Awaited<Result> login_;
  Awaited<Result> received_;
  Awaited<Result> kicked_;
  QTemporaryDir dir_;
};

std::string Sha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// What the simulated student fetched of the message with that id; null when nothing yet.
Json::Value FetchedBy(const std::string& student, const std::string& client_msg_id) {
  // Copied rather than bound by reference into the parsed answer, which is a temporary that ends
  // with this statement.
  const Json::Value fetched =
      Parse(Control().Get("/_control/hub/students/" + student + "/fetched"))["fetched"];
  for (const Json::Value& entry : fetched) {
    if (entry["client_msg_id"].asString() == client_msg_id) {
      return entry;
    }
  }
  return Json::Value();
}

TEST_F(NimSdkHubTest, ATextToASimulatedStudentIsAnsweredExactlyOnce) {
  Awaited<Result> sent;
  SendText("e2e-1", "第一题", sent);
  std::optional<Result> ack = sent.Wait();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->first, 200);
  EXPECT_EQ(ack->second["client_msg_id"].asString(), "e2e-1");
  ASSERT_TRUE(received_.WaitCount(1, kTestDeadline));

  // The second reply is a fence: the student answers in order, so a repeated
  // first reply would have come before it.
  Awaited<Result> fence;
  SendText("e2e-2", "第二题", fence);
  ASSERT_TRUE(received_.WaitCount(2, kTestDeadline));
  std::vector<Result> replies = received_.Values();
  ASSERT_EQ(replies.size(), 2u);
  const Json::Value& first = replies[0].second["content"];
  EXPECT_EQ(first["from_id"].asString(), kDemoStudent);
  EXPECT_EQ(first["talk_id"].asString(), kDemoStudent);
  EXPECT_NE(first["msg_body"].asString().find("第一题"), std::string::npos);
  EXPECT_NE(replies[1].second["content"]["msg_body"].asString().find("第二题"), std::string::npos);
  EXPECT_EQ(replies[0].second["feature"].asInt(), 0);
}

TEST_F(NimSdkHubTest, APictureIsUploadedWithProgressAndTheStudentFetchesItByItsUrl) {
  QByteArray bytes;
  const std::string path = WritePicture(&bytes);
  Json::Value params;
  Json::Value& msg = params["msg"];
  msg["to_accid"] = kDemoStudent;
  msg["to_type"] = 0;
  msg["client_msg_id"] = "e2e-picture";
  msg["msg_type"] = 1;
  // The attachment's name differs from that of the file on disk; the bytes are read from
  // local_res_path.
  msg["msg_attach"] = R"({"name": "board.png", "ext": "png", "w": 640, "h": 480})";
  msg["local_res_path"] = path;
  Awaited<Result> sent;
  Awaited<Result> progress;
  nim_talk_send_msg(Text(params).c_str(), "", &Record, sent.UserData(), &Record, progress.UserData());
  std::optional<Result> ack = sent.Wait();
  ASSERT_TRUE(ack.has_value());
  ASSERT_EQ(ack->first, 200) << Text(ack->second);
  // Read without a wait, so the test also requires progress to have been reported by the time the
  // acknowledgement arrives.
  ASSERT_FALSE(progress.Values().empty());
  const Json::Value last = progress.Values().back().second;
  EXPECT_EQ(last["uploaded"].asInt64(), bytes.size());
  EXPECT_EQ(last["total"].asInt64(), bytes.size());

  Json::Value fetched;
  // The acknowledgement does not show that the student has fetched the picture yet, so the hub's
  // record is polled until an entry appears.
  ASSERT_TRUE(WaitUntil([&fetched] {
    fetched = FetchedBy(kDemoStudent, "e2e-picture");
    return !fetched.isNull();
  }));
  EXPECT_EQ(fetched["status"].asInt(), 200) << Text(fetched);
  EXPECT_EQ(fetched["from_id"].asString(), kDemoTeacher);
  EXPECT_EQ(fetched["sha256"].asString(), Sha256(bytes));
  // rfind with position 0 can match only at the start, making this a prefix check.
  EXPECT_EQ(fetched["url"].asString().rfind("https://localhost:", 0), 0u) << Text(fetched);
}

TEST_F(NimSdkHubTest, AnUploadGivesTheFilesAddressAndAMissingFileFailsItsSend) {
  QByteArray bytes;
  const std::string path = WritePicture(&bytes);
  Awaited<Result> uploaded;
  Awaited<Result> progress;
  nim_nos_upload_ex(path.c_str(), "", &Record, uploaded.UserData(), &Record, progress.UserData());
  std::optional<Result> result = uploaded.Wait();
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->first, 200) << Text(result->second);
  EXPECT_EQ(result->second["size"].asInt64(), bytes.size());
  EXPECT_EQ(result->second["name"].asString(), "板书 1.png");
  ASSERT_FALSE(progress.Values().empty());
  EXPECT_EQ(progress.Values().back().second["uploaded"].asInt64(), bytes.size());

  Json::Value params;
  params["msg"]["to_accid"] = kDemoStudent;
  params["msg"]["to_type"] = 0;
  params["msg"]["client_msg_id"] = "e2e-missing";
  params["msg"]["msg_type"] = 6;
  params["msg"]["msg_attach"] = R"({"name": "notes.pdf"})";
  // Nothing creates this file in the temporary directory, so the send has to fail through its own
  // callback, with 404 and the message's id.
  params["msg"]["local_res_path"] = dir_.filePath("gone.pdf").toStdString();
  Awaited<Result> sent;
  nim_talk_send_msg(Text(params).c_str(), "", &Record, sent.UserData(), nullptr, nullptr);
  std::optional<Result> ack = sent.Wait();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->first, 404);
  EXPECT_EQ(ack->second["client_msg_id"].asString(), "e2e-missing");
  // A text sent after it arrives; the failed file never did.
  Awaited<Result> fence;
  SendText("e2e-after", "还在吗", fence);
  ASSERT_TRUE(fence.Wait().has_value());
  ASSERT_TRUE(received_.WaitCount(1, kTestDeadline));
  EXPECT_TRUE(FetchedBy(kDemoStudent, "e2e-missing").isNull());
}

TEST_F(NimSdkHubTest, ASecondLoginOfTheSameClientTypeKicksTheSdkOut) {
  hub::HubLinkOptions options;
  options.url = HubAddress();
  options.ca_file = Service().caFile();
  Awaited<std::string> frames;
  // The callback holds a copy of frames, yet the Wait below sees what it sets, because copies of
  // an Awaited share their state.
  std::unique_ptr<hub::HubLink> other = hub::HubLink::Open(
      options, [frames](const std::string& frame) { frames.Set(frame); }, [](int) {});
  Json::Value login;
  login["v"] = 1;
  login["type"] = "login";
  login["seq"] = 1;
  login["account"] = kDemoTeacher;
  login["token"] = HubToken(kDemoTeacher);
  // Must equal the client type the SDK logged in with, as the kickout depends on the match; the
  // notice is expected to name the same 4.
  login["client_type"] = 4;
  other->Send(Text(login));
  std::optional<Result> kickout = kicked_.Wait();
  ASSERT_TRUE(kickout.has_value());
  EXPECT_EQ(kickout->second["client_type"].asInt(), 4);
  EXPECT_EQ(kickout->second["reason"].asInt(), 1);
  std::optional<std::string> answer = frames.Wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(Parse(*answer)["code"].asInt(), 200);
  other->Close();
}

}  // namespace
