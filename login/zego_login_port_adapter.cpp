#include "login/zego_login_port_adapter.h"

#include "login/login_account_info.h"
#include "rtc/rtc_start_up.h"
#include "rtc/zego_bridge_manager.h"

void ZegoLoginPortAdapter::Login(const std::string& user_name, const std::string& user_id) {
  // ZEGO signs in under the Agora user, so the hub knows it by that user's key.
  SetZegoHubToken(GetLoginAccountInfo().GetVendorAccounts().agora_signal_key);
  ZegoBridgeManager::GetInstance()->Login(user_name, user_id);
}
