/*
 * Exercises the service-layer managers against the running test service: server time, item and
 * country lists, server configuration, usage events and endpoint detection. Control() arranges
 * faulty replies and counts the requests the service has served, while the managers send the
 * requests as they would in the program. Replies come back through callbacks, so a test parks them
 * in an Awaited or polls with WaitUntil. A wait of 0 ms is used as proof that an answer was
 * already there when the call returned. ServerConfig and CurrentUserInfo are process-wide
 * instances, so values set here outlive their test.
 */
#include <ctime>

#include <QSettings>
#include <QTemporaryDir>
#include <string>

#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/app_config.h"
#include "foundation/json_parse.h"
#include "foundation/system_report.h"
#include "foundation/task_post.h"
#include "service/api_settings.h"
#include "service/api/api_bury_point.h"
#include "service/api_detection_manager.h"
#include "service/current_user_info.h"
#include "service/https_client.h"
#include "service/global_config.h"
#include "service/server_config.h"
#include "service/server_time_manager.h"

namespace {

constexpr char kTimePath[] = "/v3/common/ts";

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

TEST(ServerTimeTest, KnownTimeComesFromTheOffset) {
  ServerTimeManager manager;
  manager.SetApiPath(kTimePath);
  // Before the first successful sync no offset is known, so the time is 0; an empty callback is
  // accepted.
  EXPECT_EQ(manager.GetServerTime(ServerTimeManager::TimeCallback()), 0);
  Awaited<int64_t> received;
  manager.SyncServerTime(false, [received](int64_t t) { received.Set(t); });
  int64_t first = received.Wait().value_or(0);
  EXPECT_NEAR(first, Now(), 5);

  // Known now: answered at once, the callback of GetServerTime is never called.
  bool called = false;
  EXPECT_NEAR(manager.GetServerTime([&](int64_t) { called = true; }), Now(), 5);
  Awaited<int64_t> sync;
  manager.SyncServerTime(false, [sync](int64_t t) { sync.Set(t); });
  // With the offset known and no refresh asked for, SyncServerTime answers before it returns, so
  // waiting 0 ms is enough.
  EXPECT_NEAR(sync.Wait(std::chrono::milliseconds(0)).value_or(0), Now(), 5);
  EXPECT_FALSE(called);
}

TEST(ServerTimeTest, FailedFirstRequestGivesZeroThenFailedRefreshKeepsOffset) {
  ServerTimeManager manager;
  manager.SetApiPath(kTimePath);
  // The local clock counts milliseconds while server time is in seconds: this value is 1000000000
  // s, the number subtracted below to get the offset. The clock lambda reads the variable by
  // reference, so changing it later moves the manager's clock.
  uint64_t localMs = 1000000000000ull;
  manager.SetLocalClock([&]() { return localMs; });

  ASSERT_TRUE(Control().Misbehave("/api/v3/common/ts", "nonjson"));
  Awaited<int64_t> failed;
  manager.SyncServerTime(false, [failed](int64_t t) { failed.Set(t); });
  // The fallback of -1 keeps a timeout apart from the expected answer of 0.
  EXPECT_EQ(failed.Wait().value_or(-1), 0);

  Awaited<int64_t> known;
  manager.SyncServerTime(true, [known](int64_t t) { known.Set(t); });
  int64_t server = known.Wait().value_or(0);
  EXPECT_NEAR(server, Now(), 5);
  int64_t offset = server - 1000000000;

  localMs += 10000;
  ASSERT_TRUE(Control().Misbehave("/api/v3/common/ts", "html"));
  Awaited<int64_t> refreshed;
  manager.SyncServerTime(true, [refreshed](int64_t t) { refreshed.Set(t); });
  // The clock moved 10000 ms, so 10 s are added to the old offset. If the first answer was
  // 1700000000, the offset is 700000000 and the failed refresh must give 1700000010.
  EXPECT_EQ(refreshed.Wait().value_or(0), 1000000010 + offset);
}

// With no path a request would ask for the API root itself. Only that is counted: late
// requests of earlier tests may reach the service meanwhile.
TEST(ServerTimeTest, EmptyPathSendsNothing) {
  ServerTimeManager manager;
  const std::string root = ApiSettings::context;
  // The root is counted both with and without its closing slash, as a request with an empty path
  // could take either form.
  const auto at_root = [&root] {
    return Control().ServedAt(root) + Control().ServedAt(root + "/");
  };
  const int served = at_root();
  bool called = false;
  manager.SyncServerTime(true, [&](int64_t) { called = true; });
  EXPECT_EQ(manager.GetServerTime(ServerTimeManager::TimeCallback()), 0);
  EXPECT_EQ(at_root(), served);
  EXPECT_FALSE(called);
}

TEST(GlobalConfigTest, ItemListsAndCountryGroups) {
  // Reading the country map asks again while it is empty, so replies may still arrive
  // after the test: the object lives on, as the program's own instance does.
  static GlobalConfig config;
  config.SetItemTypePath("/item/type/");
  Awaited<std::vector<Grade>> subjects;
  config.RequestItemList(
      1, [subjects](int, std::u16string, std::vector<Grade> l) { subjects.Set(l); });
  auto numbered = subjects.Wait().value_or(std::vector<Grade>());
  ASSERT_EQ(numbered.size(), 4u);
  EXPECT_EQ(numbered[0].id, "101");
  // The stored list is polled, so the test does not depend on whether the callback or the store
  // comes first.
  EXPECT_TRUE(WaitUntil([&]() { return config.GetItemList(1).size() == 4u; }));

  // Type 3 is the grades, as the class-course form reads them.
  Awaited<std::vector<Grade>> grades;
  config.RequestItemList(3, [grades](int code, std::u16string, std::vector<Grade> list) {
    EXPECT_EQ(code, 0);
    grades.Set(list);
  });
  auto list = grades.Wait().value_or(std::vector<Grade>());
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].id, "1");
  EXPECT_EQ(list[0].name, u"一年级");

  config.InitCountryList("/item/countrys");
  ASSERT_TRUE(WaitUntil([&]() { return !config.GetCountryMap().empty(); }));
  // Indexing works on a local copy, because operator[] adds an entry for a key that is not there.
  // The size checks come before the indexing for the same reason.
  CountryMap map = config.GetCountryMap();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.begin()->first, 0);
  EXPECT_EQ(map[0][0].areaCode, "+65");
  ASSERT_EQ(map[1].size(), 2u);
  EXPECT_EQ(map[1][0].name, u"中国大陆");
  EXPECT_EQ(map[2][0].itemId, "1");
}

TEST(GlobalConfigTest, SecondLoadWhilePendingSendsNothing) {
  GlobalConfig config;
  config.SetItemTypePath("/item/type/");
  Json::Value extra;
  // Both list requests are held back for 500 ms, so the second LoadItemLists runs while the first
  // is still pending.
  extra["delay_ms"] = 500;
  ASSERT_TRUE(Control().Misbehave("/api/item/type/", "delay", 2, extra));
  const int served = Control().ServedUnder("/api/item/type/");
  config.LoadItemLists();
  config.LoadItemLists();
  ASSERT_TRUE(WaitUntil(
      [&]() { return config.GetItemList(1).size() == 4u && config.GetItemList(3).size() == 9u; }));
  // One request for type 1 and one for type 3 make 2; a second load that asked again would make 4.
  EXPECT_EQ(Control().ServedUnder("/api/item/type/") - served, 2);
}

TEST(ServerConfigTest, CaptchaFlagAndErrorBook) {
  ServerConfig& config = ServerConfig::GetInstance();
  config.SetApiPath("/config/vexa-client-common/online/application");
  Awaited<int> flag;
  Awaited<Json::Value> book;
  config.ApiGetServerConfig(
      [book](const Json::Value& v) { book.Set(v); },
      [flag](int code, std::u16string, int f) { flag.Set(code == 0 ? f : -2); });
  EXPECT_EQ(flag.Wait().value_or(-3), 1);
  EXPECT_TRUE(book.Wait().value_or(Json::Value())["enabled"].asBool());

  Awaited<int> cached;
  config.GetCaptchaEnabled([cached](int, std::u16string, int f) { cached.Set(f); });
  // The flag from the request above is kept, so this answer needs no round trip.
  EXPECT_EQ(cached.Wait(std::chrono::milliseconds(0)).value_or(-3), 1);

  // For one request the service sends the flag as the text "false" instead of its usual reply. The
  // test expects this text to be read as 0 and to replace the kept value of 1.
  ASSERT_TRUE(Control().Misbehave("/config/", "status", 1, [] {
    Json::Value e;
    e["status"] = 200;
    e["body"]["code"] = 0;
    e["body"]["captcha.enabled"] = "false";
    return e;
  }()));
  Awaited<int> turnedOff;
  config.ApiGetServerConfig(ServerConfig::DataCallback(),
                            [turnedOff](int, std::u16string, int f) { turnedOff.Set(f); });
  EXPECT_EQ(turnedOff.Wait().value_or(-3), 0);
}

TEST(UsageEventTest, SignedEventReachesTheCollector) {
  QTemporaryDir folder;
  QString registry = folder.filePath("registry.ini");
  {
    // The inner scope matters: QSettings writes its file at the latest when it is destroyed, and
    // the file must be complete before it is used as the registry.
    QSettings settings(registry, QSettings::IniFormat);
    settings.setValue("SOFTWARE/VexaLore/app_source_tea", "edu_store");
  }
  SetRegistryFilePath(registry);
  // This id is larger than 2147483647, the highest signed 32-bit value, so a narrowing conversion
  // on the way to the collector would show.
  CurrentUserInfo::GetInstance().SetUserId("2147483650");
  CurrentUserInfo::GetInstance().SetUserType("3");
  ReportBuryPointEvent("TeaLogin");
  Json::Value event;
  ASSERT_TRUE(WaitUntil([&]() {
    Json::Value events = Control().Events();
    for (const auto& e : events) {
      if (e["event_name"].asString() == "TeaLogin") {
        event = e;
        return true;
      }
    }
    return false;
  }));
  // The properties travel as JSON text inside the event, not as a nested object, so they are
  // compared as a string.
  EXPECT_EQ(event["event_properties"].asString(), R"({"TeaLogin":""})");
  EXPECT_EQ(event["client_type"].asString(), "pc");
  EXPECT_EQ(event["source"].asString(), "edu_store");
  EXPECT_EQ(event["user_id"].asString(), "2147483650");
  EXPECT_EQ(event["user_type"].asString(), "3");
  EXPECT_EQ(event["version"].asString(), "4.1.4.0");
  EXPECT_NEAR(std::stoll(event["timestamp"].asString()), Now(), 5);
}

TEST(EndpointDetectionTest, LoopbackServiceIsFastAndReported) {
  ApiDetectionManager manager;
  Awaited<std::string> report;
  ApiDetectionConfig target;
  target.host = AppConfig::GetApiHost();
  target.name = "api";
  target.alternates = {{"api_dcdn", Service().origin()}};
  target.path = "/health";
  // The default is unreachable on port 443, so it probes fast and stays chosen.
  manager.SetTarget(target, [report](const std::string& r) { report.Set(r); });
  // The pending mark is static, so it belongs to no single manager; it is set before the cycle
  // whose report is wanted.
  ApiDetectionManager::SetReportPending();
  manager.RunDetection();
  // RunDetection works on the calling thread, so the report has been delivered by the time it
  // returns.
  auto text = report.Wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("\"select_channel\":\"api\""), std::string::npos) << *text;
  EXPECT_EQ(CHttpClient::ProbeUrl(Service().origin() + "/health"), CURLE_OK);
  // The probe checks the certificate: the same path on the untrusted origin fails in the TLS
  // handshake instead of counting as reachable.
  EXPECT_EQ(CHttpClient::ProbeUrl(Service().untrustedOrigin() + "/health"),
            CURLE_PEER_FAILED_VERIFICATION);
}

TEST(EndpointDetectionTest, StartRunsTheFirstCycleOnThreadSeven) {
  // A task posted to the ping thread records that thread's id, which the report's thread is
  // compared with at the end.
  Awaited<std::thread::id> detectionThread;
  PostTask(kThreadApiPing,
           [detectionThread]() { detectionThread.Set(std::this_thread::get_id()); });
  ApiDetectionManager manager;
  ApiDetectionConfig target;
  target.host = AppConfig::GetApiHost();
  target.name = "api";
  target.path = "/health";
  Awaited<std::thread::id> reportThread;
  ApiDetectionManager::SetReportPending();
  manager.Start(
      target, [reportThread](const std::string&) { reportThread.Set(std::this_thread::get_id()); });
  auto reported = reportThread.Wait();
  // Stop comes before the assertions, since a failed ASSERT leaves the test at once and the
  // detection would still be running.
  manager.Stop();
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(*reported, *detectionThread.Wait());
}

}  // namespace
