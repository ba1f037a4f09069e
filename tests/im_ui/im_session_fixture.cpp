/*
 * Runs a test suite of IM views against the SDK's test driver, with peer names answered on the
 * spot from a JSON reply. Suite set-up stores the previous user cache access and account, puts its
 * own in place and waits for the mute list; tear-down puts them back. Each test then starts from a
 * reset message model, and the helpers wait for SDK reports or send mouse events.
 */
#include "im_session_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <json/value.h>

#include "foundation/observer_list.h"
#include "im/model/im_user_context.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/model/user_cache_adapter.h"
#include "im/service/manager/user_cache.h"
#include "platform/nim/nim_json.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"

namespace {

// The reply goes through JSON text and ParseApiResult, so the cache receives a parsed result like
// one from a server. Account "stu_a" gets id 1 and the name "名stu_a".
ApiResult PeerReply(const std::string& accid) {
  Json::Value data;
  const bool markup = accid == ImSessionTest::kMarkupPeer;
  data["peer_uid"] = Json::Int64(markup ? ImSessionTest::kMarkupUserId : 1);
  data["peer_name"] = markup ? std::string(ImSessionTest::kMarkupName) : "名" + accid;
  data["peer_portrait"] = "";
  Json::Value reply;
  reply["code"] = 0;
  reply["msg"] = "";
  reply["data"] = data;
  ApiResult result;
  ParseApiResult(nim::WriteJson(reply), result);
  return result;
}

UserCacheAdapter& Adapter() {
  static UserCacheAdapter adapter;
  return adapter;
}

// What the suite replaced, given back when it ends for the executable's other suites.
struct Replaced {
  UserCacheAccess* cache = nullptr;
  std::string accid;
  std::string folder;
};

Replaced& Previous() {
  static Replaced previous;
  return previous;
}

}  // namespace

void ImSessionTest::SetUpTestSuite() {
  ImDriverTest::SetUpTestSuite();
  UserCache::GetInstance()->SetPeerInfoRequester(
      [](const std::string& path, const ApiResultCallback& done) {
        // The account is what follows the last slash; without a slash, npos + 1 wraps to 0 and the
        // whole path is taken.
        done(PeerReply(path.substr(path.rfind('/') + 1)));
      });
  // Read before Install() and Init() below, which replace the cache access and the account.
  Previous() = {UserCacheAccess::Get(), ImUserContext::GetInstance()->GetAccid(),
                ImUserContext::GetInstance()->GetFolderName()};
  UserCacheAccess::Install(&Adapter());
  // Signing the context in loads the mute list, which the rows wait for.
  ImUserContext::GetInstance()->Init(kTeacher, "Vexalore");
  bool loaded = false;
  UserCache::GetInstance()->CheckMuted(kTeacher,
                                       [&loaded](const std::string&, bool) { loaded = true; });
  ASSERT_TRUE(WaitUntil([&loaded] { return loaded; }));
}

void ImSessionTest::TearDownTestSuite() {
  UserCacheAccess::Install(Previous().cache);
  ImUserContext::GetInstance()->Init(Previous().accid, Previous().folder);
  UserCache::GetInstance()->SetPeerInfoRequester(nullptr);
  ImDriverTest::TearDownTestSuite();
}

void ImSessionTest::SetUp() {
  ImDriverTest::SetUp();
  MessageModuler::GetInstance()->Reset();
  MessageModuler::GetInstance()->SetSessionListRequested();
}

void ImSessionTest::Settle() {
  Fence();
  QCoreApplication::processEvents();
}

void ImSessionTest::SetMuted(const std::string& accid, bool muted) {
  bool heard = false;
  SessionObserver observer;
  observer.OnSessionMute = [&heard, accid](std::string id, bool) { heard = heard || id == accid; };
  // Registered ahead of the mute call, so that an answer given at once is not missed.
  ObserverRemover remove = MessageViewController::GetInstance()->RegisterSessionObserver(observer);
  SessionController::GetInstance()->SetUserMute(accid, 0, muted);
  // An EXPECT, so that a timeout still reaches remove(): the observer writes to the local heard
  // and must not outlive it.
  EXPECT_TRUE(WaitUntil([&heard] { return heard; }));
  remove();
}

void ImSessionTest::LeftPress(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

void ImSessionTest::Release(QWidget* widget) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}
