/*
 * Declares the request interface's implementation that goes through CApiLogin, so that code
 * written against LoginRequests needs no knowledge of that API.
 */
#pragma once

#include "login/login_requests.h"

// The sign-in chain's requests sent to the service through the login API.
class ServiceLoginRequests : public LoginRequests {
public:
  // Login and GetToken take a StillWanted beside the callback; GetClientConfig takes the callback
  // alone.
  void Login(const std::string& path, const std::string& mobile, const std::string& password,
             const std::string& vcode, const std::string& source, const std::string& country_id,
             LoginResultCallback callback, StillWanted wanted) override;
  void GetClientConfig(const std::string& path, ClientConfigCallback callback) override;
  void Logout(const std::string& path) override;
  void GetToken(const std::string& path, LoginResultCallback callback, StillWanted wanted) override;
};
