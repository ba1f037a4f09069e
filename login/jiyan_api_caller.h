#pragma once

#include <map>
#include <string>

#include "service/api_caller.h"

// The API caller of the verification-code request: its GET carries the four
// captcha values as header lines after the common ones. A value holding CR, LF or
// another control character fails the request before anything is sent.
class JiYanApiCaller : public ApiCaller {
public:
  static constexpr const char* kCaptchaHeaders[] = {"gt-challenge", "gt-validate", "gt-seccode",
                                                    "gt-id"};

  // A missing captcha value is added to headers, empty.
  int AsyncGet(std::map<std::string, std::string>* headers, const std::string& path,
               ApiParams* params, const ApiResultCallback& callback, bool encode);
  // The header line of one captcha value, also when the value is empty.
  static std::string CaptchaLine(const std::string& name, const std::string& value);
};
