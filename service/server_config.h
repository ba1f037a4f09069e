#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <json/value.h>

// The client configuration the service publishes: the captcha switch and the
// error-book object, fetched when the login window opens.
class ServerConfig {
public:
  using DataCallback = std::function<void(const Json::Value&)>;
  using CaptchaCallback = std::function<void(int, std::u16string, int)>;

  static ServerConfig& GetInstance();

  void SetApiPath(std::string path);
  void ApiGetServerConfig(const DataCallback& dataCallback, const CaptchaCallback& captchaCallback);
  void GetCaptchaEnabled(const CaptchaCallback& captchaCallback);

private:
  ServerConfig() = default;

  std::mutex lock_;
  std::string api_path_;
  Json::Value config_;
  std::atomic<int> captcha_flag_{-1};
};
