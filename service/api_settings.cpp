/*
 * Guards two strings with one mutex and returns them by value. Each call locks for itself, so the
 * token and the authorisation text are not read or set as a pair.
 */
#include "service/api_settings.h"

#include <mutex>

namespace {

struct LoginTexts {
  std::mutex lock;
  std::string token;
  std::string auth;
};

// Callers lock before they touch either text.
LoginTexts& Login() {
  static LoginTexts texts;
  return texts;
}

}  // namespace

std::string ApiSettings::GetToken() {
  std::lock_guard<std::mutex> hold(Login().lock);
  return Login().token;
}

std::string ApiSettings::GetAuth() {
  std::lock_guard<std::mutex> hold(Login().lock);
  return Login().auth;
}

void ApiSettings::SetToken(const std::string& token) {
  std::lock_guard<std::mutex> hold(Login().lock);
  Login().token = token;
}

void ApiSettings::SetAuth(const std::string& auth) {
  std::lock_guard<std::mutex> hold(Login().lock);
  Login().auth = auth;
}
