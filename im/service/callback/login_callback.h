#pragma once

#include "platform/nim/nim_client_def.h"

namespace nim_comp {

// The SDK's login-state notifications, registered by IM start-up; each hands its
// event to the login manager on the UI-helper task thread.
void OnLoginCallback(const nim::LoginRes& login_res);
void OnReLoginCallback(const nim::LoginRes& login_res);
void OnKickoutCallback(const nim::KickoutRes& res);
void OnDisconnectCallback();
void OnLogoutCallback(int code);
void OnMultispotLoginCallback(const nim::MultiSpotLoginRes& res);
void OnKickoutOtherClientCallback(const nim::KickOtherRes& res);

}  // namespace nim_comp
