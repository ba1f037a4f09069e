/*
 * Tests the user cache with the peer-info service replaced by a recorder. A lookup leaves a path
 * and a completion callback there, and the test later feeds a JSON reply to that callback on the
 * UI-helper thread and waits for the cache to answer its own callers. The cache is a singleton, so
 * the fixtures clear it before a test starts. The last test runs against the SDK driver instead
 * and follows mute and blacklist checks from before the lists are loaded to after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im/service/manager/session_manager.h"
#include "im/service/manager/user_cache.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

// The peer-info requests the cache sent; a test answers them from the UI-helper
// thread, as the service API does.
class FakePeerInfo {
public:
  FakePeerInfo() {
    UserCache::GetInstance()->SetPeerInfoRequester(
        [this](const std::string& path, const ApiResultCallback& done) {
          paths_.push_back(path);
          dones_.push_back(done);
        });
  }
  // The cache outlives this object while the requester holds a pointer to it, so the requester has
  // to go before paths_ and dones_ do.
  ~FakePeerInfo() { UserCache::GetInstance()->SetPeerInfoRequester(nullptr); }

  // index counts requests in the order sent, not lookups. A failed ASSERT leaves this method
  // alone; the calling test goes on.
  void Answer(size_t index, const std::string& reply_json) {
    ApiResult result;
    ASSERT_TRUE(ParseApiResult(reply_json, result));
    const ApiResultCallback done = dones_.at(index);
    // The task holds its own copies, so it does not depend on dones_, which a further lookup may
    // grow.
    ASSERT_TRUE(RunOnUiHelper([done, result] { done(result); }));
  }
  const std::vector<std::string>& Paths() const { return paths_; }

private:
  std::vector<std::string> paths_;
  std::vector<ApiResultCallback> dones_;
};

// The uid is above 2147483647, so reading it as a signed 32-bit number would show in the checks.
// The reply names no account.
const char kLinReply[] =
    "{\"code\": 0, \"msg\": \"\", \"data\": {\"peer_uid\": 4200000001, \"peer_name\": "
    "\"林小雨\", \"peer_portrait\": \"https://img/lin.png\", \"peer_status\": 1}}";
const char kFailedReply[] = "{\"code\": 500, \"msg\": \"busy\", \"data\": null}";

class UserCacheTest : public ::testing::Test {
protected:
  // The members are built before SetUp runs, so the fake requester is already in place when the
  // cache is emptied.
  void SetUp() override { cache_->ClearCache(); }

  UserCache* cache_ = UserCache::GetInstance();
  FakePeerInfo service_;
  std::vector<std::string> heard_;
};

TEST_F(UserCacheTest, LookupsOfOneAccountShareOneRequestAndQueuedOnesAnswerFirst) {
  cache_->GetUserInfo("lin",
                      [&](const MemberInfo& info) { heard_.push_back("first " + info.accid); });
  cache_->GetUserInfo("lin",
                      [&](const MemberInfo& info) { heard_.push_back("second " + info.accid); });
  cache_->GetUserInfo("zhao",
                      [&](const MemberInfo& info) { heard_.push_back("zhao " + info.accid); });
  // Three lookups give two paths, because the second "lin" joins the request still waiting for its
  // reply.
  ASSERT_EQ(service_.Paths(),
            (std::vector<std::string>{"/im/peer-info/lin", "/im/peer-info/zhao"}));

  service_.Answer(0, kLinReply);
  ASSERT_TRUE(WaitUntil([&] { return heard_.size() == 2; }));
  // Waiters of one request are called newest first.
  EXPECT_EQ(heard_, (std::vector<std::string>{"second lin", "first lin"}));

  MemberInfo cached;
  // The account is cached now, so the callback runs before GetUserInfo returns; cached is read
  // without a wait and no third path appears.
  cache_->GetUserInfo("lin", [&](const MemberInfo& info) { cached = info; });
  EXPECT_EQ(cached.accid, "lin");
  EXPECT_EQ(cached.user_id, 4200000001);
  EXPECT_EQ(cached.name, u"林小雨");
  EXPECT_EQ(cached.portrait_url, "https://img/lin.png");
  EXPECT_EQ(cached.status, 1);
  EXPECT_EQ(service_.Paths().size(), 2u);
}

TEST_F(UserCacheTest, FailedRequestAnswersItsWaitersAndALaterLookupAsksAgain) {
  cache_->GetUserInfo("he",
                      [&](const MemberInfo& info) { heard_.push_back("first " + info.accid); });
  cache_->GetUserInfo("he",
                      [&](const MemberInfo& info) { heard_.push_back("second " + info.accid); });
  service_.Answer(0, kFailedReply);
  ASSERT_TRUE(WaitUntil([&] { return heard_.size() == 2; }));
  // A failed request still calls its waiters, with the account they asked for, so no caller is
  // left hanging.
  EXPECT_EQ(heard_, (std::vector<std::string>{"second he", "first he"}));

  MemberInfo later;
  cache_->GetUserInfo("he", [&](const MemberInfo& info) { later = info; });
  ASSERT_EQ(service_.Paths().size(), 2u);
  service_.Answer(1, kLinReply);
  ASSERT_TRUE(WaitUntil([&] { return later.user_id == 4200000001; }));
  // The reply holds no account, so "he" can come only from the lookup.
  EXPECT_EQ(later.accid, "he");
}

TEST_F(UserCacheTest, AccountIsOneEncodedPathSegment) {
  const struct {
    const char* accid;
    const char* path;
  } cases[] = {
      {"vexa@vexa_admin", "/im/peer-info/vexa%40vexa_admin"},
      {"../../scholar/logout", "/im/peer-info/..%2F..%2Fscholar%2Flogout"},
      {"a b?c#d", "/im/peer-info/a%20b%3Fc%23d"},
  };
  for (const auto& c : cases) {
    // A request goes out even without a callback. Each account is new to the cache, so the last
    // path belongs to this lookup.
    cache_->GetUserInfo(c.accid, nullptr);
    EXPECT_EQ(service_.Paths().back(), c.path);
  }
}

TEST_F(UserCacheTest, ReplyFieldsOfTheWrongKindReadAsEmpty) {
  MemberInfo info;
  // Starting from -1 shows that the 0 expected below was really written.
  info.user_id = -1;
  cache_->GetUserInfo("odd", [&](const MemberInfo& got) { info = got; });
  service_.Answer(0,
                  "{\"code\": 0, \"msg\": \"\", \"data\": {\"peer_uid\": \"x\", \"peer_name\": 5, "
                  "\"peer_status\": [1]}}");
  ASSERT_TRUE(WaitUntil([&] { return info.accid == "odd"; }));
  EXPECT_EQ(info.user_id, 0);
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(info.portrait_url.empty());
}

// The lists come from the SDK, whose mute and black lists the teacher set.
class UserCacheListTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    UserCache::GetInstance()->ClearCache();
  }
};

TEST_F(UserCacheListTest, ChecksWaitForTheListsAndLaterQueriesMerge) {
  UserCache* cache = UserCache::GetInstance();
  std::vector<std::string> heard;
  auto note = [&](const std::string& what) {
    // what is copied because the returned callback outlives the argument it came from; heard is
    // the test's own and can be held by reference.
    return [&heard, what](const std::string& accid, bool listed) {
      heard.push_back(what + " " + accid + (listed ? " yes" : " no"));
    };
  };
  cache->CheckMuted("s_mute", note("mute"));
  // An empty account is not answered at all: four checks are made, but three answers are expected.
  cache->CheckMuted("", note("mute"));
  cache->CheckBlacklisted("s_black", note("black"));
  // An update before the lists are loaded releases no waiting check, yet it has to survive the
  // load: "s_early" is not muted in the SDK and still answers yes.
  cache->UpdateMuteList("s_early", true);
  cache->CheckMuted("s_early", note("mute"));
  EXPECT_TRUE(heard.empty());

  Heard<int> set;
  nim_comp::SessionManager::SetUserMute("s_mute", true,
                                        [&](int code, const std::string&, bool) { set.Add(code); });
  // The SDK must have accepted the mute before the lists are queried, or "s_mute" could answer no.
  ASSERT_TRUE(WaitUntil([&] { return set.Size() == 1; }));
  cache->QueryMuteAndBlackLists();
  ASSERT_TRUE(WaitUntil([&] { return heard.size() == 3; }));
  // Answers come list by list, mute before black, though the black check was made before the one
  // for "s_early".
  EXPECT_EQ(heard,
            (std::vector<std::string>{"mute s_mute yes", "mute s_early yes", "black s_black no"}));

  heard.clear();
  cache->UpdateMuteList("s_mute", false);
  cache->CheckMuted("s_mute", note("mute"));
  cache->UpdateBlackList("s_black", true);
  cache->CheckBlacklisted("s_black", note("black"));
  // With the lists loaded, checks answer within the call, so nothing is waited for here.
  EXPECT_EQ(heard, (std::vector<std::string>{"mute s_mute no", "black s_black yes"}));
}

}  // namespace
