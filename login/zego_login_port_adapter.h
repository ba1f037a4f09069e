#pragma once

#include "login/zego_login_port.h"

// The ZEGO login port over the bridge manager.
class ZegoLoginPortAdapter : public ZegoLoginPort {
public:
  void Login(const std::string& user_name, const std::string& user_id) override;
};
