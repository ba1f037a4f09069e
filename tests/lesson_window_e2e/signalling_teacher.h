#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_environment.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "shell/startup/meta_type_list.h"

// Signs the teacher in to Agora signalling at the service's hub, as an accepted
// call's lesson starts; the result removes the login callback again.
inline ObserverRemover SignInTeacherOnSignalling(const char* teacher) {
  RegisterMetaTypes();
  Control().Post("/_control/hub/reply_delay", R"({"ms":0})");
  const std::string hub = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
  agoraSdkSetHubAddress(hub.c_str(), Service().caFile().c_str());
  AGLoginManager& login = AGLoginManager::GetInstance();
  login.SetAppId("sig-app");
  login.Start();
  Awaited<int> logged_in;
  ObserverRemover remove =
      login.RegLoginResultCallback([logged_in](uint32_t, int code) { logged_in.Set(code); });
  login.Login("sig-app", teacher, Control().HubToken(teacher), 0, "");
  EXPECT_EQ(logged_in.Wait(), 0);
  return remove;
}
