#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <string>
#include <utility>

#include "e2e_environment.h"
#include "platform/hub_link/hub_link.h"
#include "platform/nim/sdk/nim_sdk_api.h"

namespace {

const char kTeacher[] = "t_wang_demos";
const char kStudent[] = "s_lin_xiaoyu";

using Result = std::pair<int, Json::Value>;

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

std::string Text(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

void Record(int code, const char* json, const void* user_data) {
  auto* results = static_cast<Awaited<Result>*>(const_cast<void*>(user_data));
  results->Set(Result(code, Parse(json)));
}

std::string HubToken(const std::string& account) {
  Json::Value body;
  body["account"] = account;
  return Parse(Control().Post("/_control/hub/token", Text(body)))["token"].asString();
}

std::string HubAddress() { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

// The SDK logged in to the development service's hub as the demo teacher.
class NimSdkHubTest : public ::testing::Test {
protected:
  void SetUp() override {
    Json::Value config;
    config["hub_address"] = HubAddress();
    config["ca_file"] = Service().caFile();
    ASSERT_TRUE(nim_client_init("app-key", "Vexalore", "", Text(config).c_str()));
    nim_talk_reg_receive_cb("", &Record, &received_);
    nim_client_reg_kickout_cb("", &Record, &kicked_);
    Json::Value params;
    params["app_key"] = "app-key";
    params["account"] = kTeacher;
    params["token"] = HubToken(kTeacher);
    nim_client_login(Text(params).c_str(), "", &Record, &login_);
    ASSERT_TRUE(login_.WaitCount(3, kTestDeadline));
    Result done = login_.Values()[2];
    ASSERT_EQ(done.first, 200) << Text(done.second);
    ASSERT_EQ(done.second["login_step"].asInt(), 3);
  }

  void TearDown() override { nim_client_cleanup(""); }

  void SendText(const std::string& client_msg_id, const std::string& text,
                Awaited<Result>* answer) {
    Json::Value params;
    params["msg"]["to_accid"] = kStudent;
    params["msg"]["to_type"] = 0;
    params["msg"]["client_msg_id"] = client_msg_id;
    params["msg"]["msg_type"] = 0;
    params["msg"]["msg_body"] = text;
    nim_talk_send_msg(Text(params).c_str(), "", &Record, answer);
  }

  Awaited<Result> login_;
  Awaited<Result> received_;
  Awaited<Result> kicked_;
};

TEST_F(NimSdkHubTest, ATextToASimulatedStudentIsAnsweredExactlyOnce) {
  Awaited<Result> sent;
  SendText("e2e-1", "第一题", &sent);
  std::optional<Result> ack = sent.Wait();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->first, 200);
  EXPECT_EQ(ack->second["client_msg_id"].asString(), "e2e-1");
  ASSERT_TRUE(received_.WaitCount(1, kTestDeadline));

  // The second reply is a fence: the student answers in order, so a repeated
  // first reply would have come before it.
  Awaited<Result> fence;
  SendText("e2e-2", "第二题", &fence);
  ASSERT_TRUE(received_.WaitCount(2, kTestDeadline));
  std::vector<Result> replies = received_.Values();
  ASSERT_EQ(replies.size(), 2u);
  const Json::Value& first = replies[0].second["content"];
  EXPECT_EQ(first["from_id"].asString(), kStudent);
  EXPECT_EQ(first["talk_id"].asString(), kStudent);
  EXPECT_NE(first["msg_body"].asString().find("第一题"), std::string::npos);
  EXPECT_NE(replies[1].second["content"]["msg_body"].asString().find("第二题"), std::string::npos);
  EXPECT_EQ(replies[0].second["feature"].asInt(), 0);
}

TEST_F(NimSdkHubTest, ASecondLoginOfTheSameClientTypeKicksTheSdkOut) {
  hub::HubLinkOptions options;
  options.url = HubAddress();
  options.ca_file = Service().caFile();
  Awaited<std::string> frames;
  std::unique_ptr<hub::HubLink> other = hub::HubLink::Open(
      options, [&frames](const std::string& frame) { frames.Set(frame); }, [](int) {});
  Json::Value login;
  login["v"] = 1;
  login["type"] = "login";
  login["seq"] = 1;
  login["account"] = kTeacher;
  login["token"] = HubToken(kTeacher);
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
