/*
 * Fetches the service's configuration, keeps the last good copy and answers captcha questions from
 * it. SetApiPath must come first, because a fetch with an empty path returns without calling
 * either callback. A successful reply replaces the stored object and the flag; after a failed one
 * the callbacks still run, with whatever was stored before.
 */
#include "service/server_config.h"

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_caller.h"

ServerConfig& ServerConfig::GetInstance() {
  static ServerConfig instance;
  return instance;
}

void ServerConfig::SetApiPath(std::string path) {
  std::lock_guard<std::mutex> hold(lock_);
  api_path_ = std::move(path);
}

void ServerConfig::ApiGetServerConfig(const DataCallback& dataCallback,
                                      const CaptchaCallback& captchaCallback) {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(lock_);
    path = api_path_;
  }
  if (path.empty()) {
    return;
  }
  ApiParams params;
  std::string url = AppConfig::GetHost("API_SERVER_CONFIG") + path;
  ApiCaller().AsyncGet(
      url, params,
      [this, dataCallback, captchaCallback](const ApiResult& result) {
        LOG_LINE(LV_INF, u"ServerConfig::ApiGetServerConfig result error book: {0}")
            .AppendString(ToCompactJson(result.errorBook));
        LOG_LINE(LV_INF, u"ServerConfig::ApiGetServerConfig result captcha.enabled: {0}")
            .AppendString(result.captchaEnabled ? "true" : "false");
        // The object is copied out under the lock and the callbacks run after it is released, so a
        // callback may call back into this class without deadlocking on lock_.
        Json::Value config;
        {
          std::lock_guard<std::mutex> hold(lock_);
          if (result.IsSuccess()) {
            config_ = result.errorBook;
            captcha_flag_ = result.captchaEnabled ? 1 : 0;
          }
          config = config_;
        }
        if (dataCallback) {
          dataCallback(config);
        }
        if (captchaCallback) {
          captchaCallback(result.code, UTF8ToUTF16(result.msg), captcha_flag_);
        }
      },
      false);
}

void ServerConfig::GetCaptchaEnabled(const CaptchaCallback& captchaCallback) {
  if (!captchaCallback) {
    return;
  }
  // -1 means no fetch has succeeded yet, so the answer has to wait for one. A known flag is
  // reported at once, on the caller's thread, with code 0.
  int flag = captcha_flag_;
  if (flag == -1) {
    ApiGetServerConfig(DataCallback(), captchaCallback);
    return;
  }
  captchaCallback(0, std::u16string(), flag);
}
