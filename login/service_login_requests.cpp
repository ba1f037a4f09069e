/*
 * Implements the sign-in chain's request interface by passing each call straight to the static
 * CApiLogin functions, keeping no state of its own. Paths and texts go through unchanged.
 */
#include "login/service_login_requests.h"

#include <utility>

void ServiceLoginRequests::Login(const std::string& path, const std::string& mobile,
                                 const std::string& password, const std::string& vcode,
                                 const std::string& source, const std::string& country_id,
                                 LoginResultCallback callback, StillWanted wanted) {
  // The callback and the StillWanted are moved on, so both parameters are spent after this call.
  CApiLogin::ApiLogin(path, mobile, password, vcode, source, country_id, std::move(callback),
                      std::move(wanted));
}

void ServiceLoginRequests::GetClientConfig(const std::string& path, ClientConfigCallback callback) {
  CApiLogin::ApiGetClientConfig(path, std::move(callback));
}

// No callback is taken, so the caller gets no word of the outcome.
void ServiceLoginRequests::Logout(const std::string& path) { CApiLogin::ApiLogout(path); }

void ServiceLoginRequests::GetToken(const std::string& path, LoginResultCallback callback,
                                    StillWanted wanted) {
  CApiLogin::ApiGetToken(path, std::move(callback), std::move(wanted));
}
