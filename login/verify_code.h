#pragma once

#include <map>
#include <mutex>
#include <string>

#include "login/api/api_login.h"
#include "platform/nbase/weak_callback.h"

// Keeps the values of the last captcha and sends verification-code requests with
// them; before any captcha they go out empty.
class VerifyCode : public nbase::SupportWeakCallback {
public:
  static VerifyCode* GetInstance();

  // The captcha page's result text (a JSON object); anything unusable gives empty values.
  void SetGeetestParam(const std::string& text);
  void GetVerifyCode(const std::string& path, const std::string& mobile, const std::string& type,
                     VerifyCodeCallback callback);
  std::map<std::string, std::string> GetHeaders() const;

private:
  mutable std::mutex lock_;
  std::map<std::string, std::string> headers_;
};
