/*
 * Runs both vendor clients on their real port adapters and drives the shared login managers
 * beneath them, so the path from manager through adapter to client callback is tested whole. In
 * the NetEase test the refusal comes from another thread, which is why results go into a locked
 * recorder and the test polls for them. In the Agora test the manager is notified from the test
 * itself and the results are checked straight after.
 */
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "foundation/base_thread_manager.h"
#include "im/service/manager/login_manager.h"
#include "login/agora_login.h"
#include "login/agora_login_port_adapter.h"
#include "login/netease_login.h"
#include "login/nim_login_port_adapter.h"
#include "rtc/agora/ag_login_manager.h"
#include "tests/support/wait_until.h"

namespace {

// The NetEase test reads code and message without the lock, which holds only because Calls has
// returned 1 first: Set raises the count under the same lock, after writing both fields.
struct Told {
  std::mutex lock;
  int code = -100;
  std::u16string message;
  int calls = 0;

  void Set(int code_in, const std::u16string& message_in) {
    std::lock_guard<std::mutex> hold(lock);
    code = code_in;
    message = message_in;
    ++calls;
  }
  int Calls() {
    std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
};

// The NetEase client over the IM layer's own login manager, without an IM SDK.
TEST(VendorAdaptersTest, NeteaseClientFollowsTheImLoginManager) {
  BaseThreadManager threads;
  // Has to run before Login, since the refusal is delivered on this thread; without it the wait
  // below would never see a call.
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  NeteaseLogin client(std::make_shared<NimLoginPortAdapter>());
  Told success;
  Told failure;
  // No application key: the IM layer refuses the log-in on the UI-helper thread.
  client.SetLoginInfo("t_wang_demos", "token");
  client.Login([&success](int code, const std::u16string& text) { success.Set(code, text); },
               [&failure](int code, const std::u16string& text) { failure.Set(code, text); });
  ASSERT_TRUE(WaitUntil([&failure] { return failure.Calls() == 1; }));
  EXPECT_EQ(failure.code, nim_comp::LoginManager::kLoginRefusedCode);
  EXPECT_EQ(failure.message, u"遇到了一个小问题，请稍候再试414");
  EXPECT_FALSE(client.IsLogin());

  // A recorded success counts as logged in, and a log-out takes it back.
  nim_comp::LoginManager::GetInstance()->HandleLoginResult(200, false);
  EXPECT_TRUE(client.IsLogin());
  client.LogoutForAccountChange();
  EXPECT_FALSE(client.IsLogin());
  // Stopped by hand while the recorders still exist: locals are destroyed in reverse order, so
  // leaving it to threads' own destruction would come after success and failure are gone.
  threads.Stop();
}

TEST(VendorAdaptersTest, AgoraClientHearsTheSignallingLoginManager) {
  AgoraLogin client(std::make_shared<AgoraLoginPortAdapter>());
  Told logged_in;
  Told logged_out;
  client.SetLoginResultObserver([&logged_in](int code, const std::u16string& text,
                                             ThirdPartyLoginType) { logged_in.Set(code, text); });
  client.SetLogoutObserver([&logged_out](int code, const std::u16string& text,
                                         ThirdPartyLoginType) { logged_out.Set(code, text); });
  AGLoginManager::GetInstance().NotifyLoginSuccess(31, 0);
  EXPECT_EQ(client.GetUid(), 31u);
  EXPECT_EQ(logged_in.Calls(), 1);
  // The manager's 103 reaches the observer as the shared code 5 with the other-device text.
  AGLoginManager::GetInstance().NotifyLogout(103);
  EXPECT_EQ(logged_out.code, 5);
  EXPECT_EQ(logged_out.message, u"您的账号在其他设备登录，请确认是本人操作");
}

}  // namespace
