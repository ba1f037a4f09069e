#pragma once

#include <cstdint>
#include <string>

#include "im/model/im_controller_hooks.h"
#include "im/model/im_user_context.h"
#include "foundation/records/member_info.h"
#include "platform/nbase/weak_callback.h"

// Sets up the IM side once the teacher has signed in, and answers the requests
// that chat widgets make through the IM user context: call a peer (or show the
// trial-lesson guide), show a student's homepage, switch to a student's page.
class ImController : public nbase::SupportWeakCallback {
public:
  static ImController* GetInstance();

  // By the main window after each sign-in.
  void Init();
  void SetHooks(const ImControllerHooks& hooks);

  void OnStartCall(const MemberInfo& peer, bool audition);
  void OnShowDetail(const MenuOptionInfo& option);
  void OnShowStudent(int64_t user_id, const std::u16string& name);

private:
  ImController() = default;

  ImControllerHooks hooks_;
  bool listening_ = false;
};
