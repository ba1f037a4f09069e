#include "platform/hub_link/hub_link.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

namespace {

const char kTeacher[] = "t_wang_demo";

// One link and everything it received, read from the test thread.
class Recorder {
public:
  explicit Recorder(const hub::HubLinkOptions& options) {
    link_ = hub::HubLink::Open(
        options,
        [this](const std::string& frame) {
          std::lock_guard<std::mutex> lock(mutex_);
          frames_.push_back(Parse(frame));
        },
        [this](int code) {
          std::lock_guard<std::mutex> lock(mutex_);
          close_code_ = code;
        });
  }

  hub::HubLink& link() { return *link_; }

  void Send(Json::Value frame) {
    frame["v"] = 1;
    link_->Send(Json::writeString(Json::StreamWriterBuilder(), frame));
  }

  // The first received frame of the type, waiting for it; null when none came in time.
  Json::Value WaitFor(const std::string& type) {
    Json::Value found;
    WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Json::Value& frame : frames_) {
        if (frame["type"].asString() == type) {
          found = frame;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  int WaitClosed() {
    int code = 0;
    WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      code = close_code_;
      return code != 0;
    });
    return code;
  }

private:
  static Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
  }

  std::mutex mutex_;
  std::vector<Json::Value> frames_;
  int close_code_ = 0;
  std::unique_ptr<hub::HubLink> link_;
};

class HubLinkTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { service_ = new DevServiceProcess(); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(service_->started()); }

  static hub::HubLinkOptions Options(int port) {
    hub::HubLinkOptions options;
    options.url = "wss://localhost:" + std::to_string(port) + "/hub";
    options.ca_file = service_->caFile();
    return options;
  }

  static std::string Token(const std::string& account) {
    DevServiceControl control(service_->port(), service_->caFile());
    const std::string body =
        control.Post("/_control/hub/token", "{\"account\":\"" + account + "\"}");
    Json::Value reply;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(body.data(), body.data() + body.size(), &reply, nullptr);
    return reply["token"].asString();
  }

  static void LogIn(Recorder* recorder, const std::string& account) {
    Json::Value login;
    login["type"] = "login";
    login["seq"] = 1;
    login["account"] = account;
    login["token"] = Token(account);
    recorder->Send(login);
  }

  static DevServiceProcess* service_;
};

DevServiceProcess* HubLinkTest::service_ = nullptr;

TEST_F(HubLinkTest, FramesSentBeforeTheConnectionOpensLeaveInOrder) {
  Recorder client(Options(service_->port()));
  LogIn(&client, kTeacher);
  Json::Value echo;
  echo["type"] = "echo";
  echo["seq"] = 2;
  echo["data"] = "after login";
  client.Send(echo);
  const Json::Value result = client.WaitFor("login_result");
  EXPECT_EQ(result["code"].asInt(), 200);
  const Json::Value answer = client.WaitFor("echo");
  EXPECT_EQ(answer["data"].asString(), "after login");
  EXPECT_EQ(answer["seq"].asInt(), 2);
  client.link().Close();
  EXPECT_EQ(client.WaitClosed(), 1000);
}

TEST_F(HubLinkTest, TheHubsCloseCodeReachesTheOwner) {
  Recorder first(Options(service_->port()));
  LogIn(&first, kTeacher);
  ASSERT_EQ(first.WaitFor("login_result")["code"].asInt(), 200);
  Recorder second(Options(service_->port()));
  LogIn(&second, kTeacher);
  EXPECT_EQ(first.WaitFor("kickout")["reason"].asInt(), 1);
  EXPECT_EQ(first.WaitClosed(), 1000);
}

TEST_F(HubLinkTest, ConnectionsThatCannotOpenReportLost) {
  struct Case {
    const char* name;
    int port;
  };
  const Case cases[] = {
      // Its certificate does not chain to the CA file.
      {"untrusted certificate", service_->untrustedPort()},
      {"nobody listening", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder client(Options(c.port));
    LogIn(&client, kTeacher);
    EXPECT_EQ(client.WaitClosed(), hub::HubLink::kCloseLost);
  }
}

TEST_F(HubLinkTest, SendAfterCloseIsDroppedAndCloseIsIdempotent) {
  Recorder client(Options(service_->port()));
  LogIn(&client, kTeacher);
  ASSERT_EQ(client.WaitFor("login_result")["code"].asInt(), 200);
  client.link().Close();
  client.link().Close();
  Json::Value echo;
  echo["type"] = "echo";
  client.Send(echo);
  EXPECT_EQ(client.WaitClosed(), 1000);
}

}  // namespace
