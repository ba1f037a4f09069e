/*
 * Checks how a configuration file is loaded, validated and copied into AppConfig. Most tests take
 * the shipped configuration as a valid base, change a copy, write it to a temporary folder and
 * load that. A load returns a status; on failure the error text names the culprit and the values
 * stay empty.
 */
#include "foundation/app_config_file.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <list>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/app_config.h"
#include "foundation/json_parse.h"

namespace {

// Kept in sorted order, because the test compares it with GetHostNames() as a list, where order
// counts.
const char* const kHostNames[] = {
    "API_DOWNLOAD_SOCKET", "API_GEETEST_HOST",  "API_POSTER_HOST",
    "API_PPT_HOST",        "API_SERVER_CONFIG", "API_VERIFY_CODE_HOST",
    "API_WEB_HOST",        "API_WEB_SOCKET",    "BURIALPOINT_HOST",
};

class AppConfigFileTest : public ::testing::Test {
protected:
  // A failed assertion here keeps the test body from running, so no test works on an empty
  // shipped_.
  void SetUp() override {
    QFile shipped(AppConfigFile::kDefaultPath);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ParseJson(shipped.readAll().toStdString(), &shipped_));
  }

  // Every call uses the same path and Truncate drops the earlier text, so a test can write and
  // load several times in turn. The file is closed when the function returns, which flushes it
  // before the caller loads the path.
  QString Write(const std::string& text) {
    const QString path = dir_.filePath("app_config.json");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }

  QString WriteJson(const Json::Value& value) {
    return Write(Json::writeString(Json::StreamWriterBuilder(), value));
  }

  // The valid base configuration; tests change copies of it.
  Json::Value shipped_;
  QTemporaryDir dir_;
};

TEST_F(AppConfigFileTest, ShippedFileFillsTheStoreWithTheNineHosts) {
  AppConfigFile file;
  ASSERT_EQ(file.Load(AppConfigFile::kDefaultPath), AppConfigFile::Status::kOk) << file.Error();
  file.ApplyToAppConfig();

  const AppConfigFile::Values& values = file.GetValues();
  EXPECT_EQ(AppConfig::GetApiHost(), values.api_host);
  EXPECT_EQ(AppConfig::GetHost("API_PPT_HOST"), values.api_host);
  // Finding the text at position 0 is a prefix test; rfind with a start of 0 looks nowhere else.
  EXPECT_EQ(AppConfig::GetHost("API_WEB_SOCKET").rfind("wss://", 0), 0u);
  EXPECT_EQ(AppConfig::GetAppKey("NIM_APPKEY").size(), 32u);
  EXPECT_EQ(AppConfig::GetAppKey("AGORA_APP_ID").size(), 32u);
  EXPECT_EQ(AppConfig::GetAppKey("BURIALPOINT_SECRET_KEY").size(), 32u);
  EXPECT_EQ(values.sign_key.size(), 64u);
  // Held as 32 raw bytes, decoded from 64 hex digits in the file.
  EXPECT_EQ(values.zego_app_sign.size(), 32u);
  EXPECT_NE(values.zego_app_id, 0u);
  EXPECT_EQ(values.local_db_key.size(), 28u);
  EXPECT_FALSE(values.api_cdn_host.empty());

  const std::list<std::string> names = AppConfig::GetHostNames();
  std::list<std::string> store_hosts;
  for (const std::string& name : names) {
    // AppConfig is shared by the whole program, so TEST_ names set by other tests may be present
    // and must not count.
    if (name.rfind("TEST_", 0) != 0) {
      store_hosts.push_back(name);
    }
  }
  EXPECT_EQ(store_hosts, std::list<std::string>(std::begin(kHostNames), std::end(kHostNames)));
}

TEST_F(AppConfigFileTest, ZegoSignIsDecodedToBytes) {
  Json::Value config = shipped_;
  // 62 zeros and "ff" make 64 hex digits, so the decoded value is 31 zero bytes followed by 0xff.
  config["zego_app_sign"] = std::string(62, '0') + "ff";
  AppConfigFile file;
  ASSERT_EQ(file.Load(WriteJson(config)), AppConfigFile::Status::kOk) << file.Error();
  EXPECT_EQ(file.GetValues().zego_app_sign, std::string(31, '\0') + "\xff");
}

TEST_F(AppConfigFileTest, UnreadableOrNonJsonFilesFail) {
  AppConfigFile file;
  EXPECT_EQ(file.Load(dir_.filePath("missing.json")), AppConfigFile::Status::kUnreadable);
  EXPECT_NE(file.Error().find("missing.json"), std::string::npos);
  EXPECT_EQ(file.Load(Write("{\"api_host\": ")), AppConfigFile::Status::kNotJson);
  // Valid JSON, but an array at the top level is refused just like broken text.
  EXPECT_EQ(file.Load(Write("[]")), AppConfigFile::Status::kNotJson);
  // Nesting this deep must come back as an ordinary status, not as an exception or an exhausted
  // stack.
  EXPECT_EQ(file.Load(Write(std::string(100000, '['))), AppConfigFile::Status::kNotJson);
  EXPECT_TRUE(file.GetValues().api_host.empty());
}

// Breaks one member of the shipped configuration per case, so the status can only come from that
// member. Some pairs part length from content: for zego_app_sign, 64 times 'G' has the right
// length but no hex digits, while 66 times 'a' is hex but two digits too long. Host cases pin the
// scheme and refuse a trailing slash, a space or a missing host name.
TEST_F(AppConfigFileTest, EachMemberIsChecked) {
  const struct {
    // Null when the member sits at the top level of the file.
    const char* section;
    const char* name;
    // A null value means the member is removed; any other value replaces it.
    Json::Value value;
    AppConfigFile::Status status;
  } cases[] = {
      {nullptr, "api_host", Json::Value(), AppConfigFile::Status::kMissingValue},
      {nullptr, "api_host", "http://api.vexalore.com", AppConfigFile::Status::kBadValue},
      {nullptr, "api_host", "https://api.vexalore.com/", AppConfigFile::Status::kBadValue},
      {nullptr, "api_host", "https://", AppConfigFile::Status::kBadValue},
      {nullptr, "api_host", "https://api.vexa lore.com", AppConfigFile::Status::kBadValue},
      {nullptr, "api_host", 443, AppConfigFile::Status::kBadValue},
      {nullptr, "api_cdn_host", Json::Value(), AppConfigFile::Status::kMissingValue},
      {nullptr, "hosts", Json::Value(), AppConfigFile::Status::kMissingValue},
      {nullptr, "keys", "x", AppConfigFile::Status::kBadValue},
      {"hosts", "API_SERVER_CONFIG", Json::Value(), AppConfigFile::Status::kMissingValue},
      {"hosts", "API_WEB_HOST", "wss://www.vexalore.com", AppConfigFile::Status::kBadValue},
      {"hosts", "API_WEB_SOCKET", "https://api.vexalore.com", AppConfigFile::Status::kBadValue},
      {"keys", "NIM_APPKEY", std::string(31, 'a'), AppConfigFile::Status::kBadValue},
      {"keys", "AGORA_APP_ID", std::string(32, 'A'), AppConfigFile::Status::kBadValue},
      {"keys", "BURIALPOINT_SECRET_KEY", std::string(32, 'g'), AppConfigFile::Status::kBadValue},
      {nullptr, "sign_key", std::string(63, 'a'), AppConfigFile::Status::kBadValue},
      {nullptr, "sign_key", std::string(63, 'a') + "_", AppConfigFile::Status::kBadValue},
      {nullptr, "zego_app_id", Json::Value(), AppConfigFile::Status::kMissingValue},
      {nullptr, "zego_app_id", -1, AppConfigFile::Status::kBadValue},
      {nullptr, "zego_app_id", 0, AppConfigFile::Status::kBadValue},
      {nullptr, "zego_app_id", "1795447113", AppConfigFile::Status::kBadValue},
      {nullptr, "zego_app_sign", std::string(64, 'G'), AppConfigFile::Status::kBadValue},
      {nullptr, "zego_app_sign", std::string(66, 'a'), AppConfigFile::Status::kBadValue},
      {nullptr, "local_db_key", std::string(28, '-'), AppConfigFile::Status::kBadValue},
      {nullptr, "local_db_key", std::string(27, 'a'), AppConfigFile::Status::kBadValue},
      {nullptr, "ca_file", 1, AppConfigFile::Status::kBadValue},
      {nullptr, "upload_host", "http://up.vexalore.com", AppConfigFile::Status::kBadValue},
      {nullptr, "hub_address", "ws://localhost:8443/hub", AppConfigFile::Status::kBadValue},
      {nullptr, "hub_address", "wss://localhost:8443/hub/", AppConfigFile::Status::kBadValue},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.section ? c.section : "") + "." + c.name;
    SCOPED_TRACE(label);
    // A deep copy, so one case's damage does not reach the next.
    Json::Value config = shipped_;
    // A reference into config, so that the edit below lands in the document that gets written.
    Json::Value& parent = c.section ? config[c.section] : config;
    if (c.value.isNull()) {
      parent.removeMember(c.name);
    } else {
      parent[c.name] = c.value;
    }
    AppConfigFile file;
    EXPECT_EQ(file.Load(WriteJson(config)), c.status);
    EXPECT_NE(file.Error().find(c.name), std::string::npos) << file.Error();
    // Holds even when only a late member such as hub_address is wrong: a failed load leaves no
    // partly filled values.
    EXPECT_TRUE(file.GetValues().keys.empty());
    // The offending value never reaches the message, which may be logged.
    if (c.value.isString() && c.value.asString().size() > 8) {
      EXPECT_EQ(file.Error().find(c.value.asString()), std::string::npos) << file.Error();
    }
  }
}

// Leaving these three out is no error and gives empty strings. When present they are kept as
// written, and ports and paths are allowed.
TEST_F(AppConfigFileTest, CaFileUploadHostAndHubAreOptional) {
  AppConfigFile file;
  ASSERT_EQ(file.Load(WriteJson(shipped_)), AppConfigFile::Status::kOk);
  EXPECT_TRUE(file.GetValues().ca_file.empty());
  EXPECT_TRUE(file.GetValues().upload_host.empty());
  EXPECT_TRUE(file.GetValues().hub_address.empty());

  Json::Value local = shipped_;
  local["ca_file"] = "/tmp/dev-ca.pem";
  local["upload_host"] = "https://localhost:8443/qiniu";
  local["hub_address"] = "wss://localhost:8443/hub";
  ASSERT_EQ(file.Load(WriteJson(local)), AppConfigFile::Status::kOk) << file.Error();
  EXPECT_EQ(file.GetValues().ca_file, "/tmp/dev-ca.pem");
  EXPECT_EQ(file.GetValues().upload_host, "https://localhost:8443/qiniu");
  EXPECT_EQ(file.GetValues().hub_address, "wss://localhost:8443/hub");
}

}  // namespace
