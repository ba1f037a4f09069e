#pragma once

#include <list>
#include <string>

// Process-wide store of the service endpoints and application keys. Filled at
// start-up; endpoint detection may replace hosts while the program runs, so
// every access is locked and returns a copy.
class AppConfig {
public:
  static std::string GetApiHost();
  static void SetApiHost(const std::string& value);

  static std::string GetAppKey(const std::string& name);
  static void SetAppKey(const std::string& name, const std::string& value);

  static std::string GetHost(const std::string& name);
  static void SetHost(const std::string& name, const std::string& value);

  // Every host name, in ascending byte order.
  static std::list<std::string> GetHostNames();

  // The WebSocket form of a service address: a secure host stays secure
  // (https becomes wss, http ws); other addresses are returned unchanged.
  static std::string ToSocketAddress(const std::string& address);
};
