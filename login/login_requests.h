#pragma once

#include <string>

#include "login/api/api_login.h"

// The three service requests of the sign-in chain. Each answers once, on the
// UI-helper thread, after the login API has filled the signed-in records, which
// it leaves alone when wanted says the reply is stale.
class LoginRequests {
public:
  virtual ~LoginRequests() = default;

  virtual void Login(const std::string& path, const std::string& mobile,
                     const std::string& password, const std::string& vcode,
                     const std::string& source, const std::string& country_id,
                     LoginResultCallback callback, StillWanted wanted) = 0;
  virtual void GetClientConfig(const std::string& path, ClientConfigCallback callback) = 0;
  // Ends the service session; nothing is called back.
  virtual void Logout(const std::string& path) = 0;
  virtual void GetToken(const std::string& path, LoginResultCallback callback,
                        StillWanted wanted) = 0;
};
