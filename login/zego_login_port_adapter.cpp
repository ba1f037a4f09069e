#include "login/zego_login_port_adapter.h"

#include "rtc/zego_bridge_manager.h"

void ZegoLoginPortAdapter::Login(const std::string& user_name, const std::string& user_id) {
  ZegoBridgeManager::GetInstance()->Login(user_name, user_id);
}
