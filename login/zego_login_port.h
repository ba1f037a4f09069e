#pragma once

#include <string>

// What the ZEGO login client needs of the ZEGO bridge: it sets the bridge up for a
// user and reports nothing back.
class ZegoLoginPort {
public:
  virtual ~ZegoLoginPort() = default;

  virtual void Login(const std::string& user_name, const std::string& user_id) = 0;
};
