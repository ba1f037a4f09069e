#pragma once

#include <string>

// Process-wide settings of the service API. The first six are written once at
// start-up, before any request is built, and then only read. The login token
// and authorisation text change at login while other threads build requests,
// so they are kept behind a lock.
struct ApiSettings {
  static inline int port = 0;
  static inline std::string sign_key;
  static inline std::string context;
  static inline std::string inner_version;
  static inline std::string version;
  static inline std::string server_version;

  static std::string GetToken();
  static std::string GetAuth();
  static void SetToken(const std::string& token);
  static void SetAuth(const std::string& auth);
};
