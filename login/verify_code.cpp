/*
 * Turns the captcha page's JSON result into request headers and sends verification-code requests
 * with them. SetGeetestParam replaces the stored headers, and GetVerifyCode copies them under the
 * same lock, so a request never mixes two captchas and the send itself runs unlocked.
 */
#include "login/verify_code.h"

#include <json/value.h>

#include <utility>

#include "foundation/json_parse.h"
#include "service/api_result.h"

namespace {

// Result members of the captcha page and the header each becomes.
constexpr std::pair<const char*, const char*> kResultMembers[] = {
    {"geetest_challenge", "gt-challenge"},
    {"geetest_validate", "gt-validate"},
    {"geetest_seccode", "gt-seccode"},
    {"gt-id", "gt-id"},
};

}  // namespace

VerifyCode* VerifyCode::GetInstance() {
  static VerifyCode holder;
  return &holder;
}

void VerifyCode::SetGeetestParam(const std::string& text) {
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    root = Json::Value();
  }
  std::lock_guard<std::mutex> hold(lock_);
  headers_.clear();
  for (const auto& member : kResultMembers) {
    std::string value;
    // Text that failed to parse leaves root null, so the type test skips the lookup and the header
    // is stored empty.
    if (!root.isObject() || !JsonToText(root[member.first], value)) {
      value.clear();
    }
    headers_[member.second] = value;
  }
}

std::map<std::string, std::string> VerifyCode::GetHeaders() const {
  std::lock_guard<std::mutex> hold(lock_);
  return headers_;
}

void VerifyCode::GetVerifyCode(const std::string& path, const std::string& mobile,
                               const std::string& type, VerifyCodeCallback callback) {
  std::map<std::string, std::string> headers;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& member : kResultMembers) {
      // Inserts an empty value only where the header is absent; stored values stay.
      headers_[member.second];
    }
    headers = headers_;
  }
  VerifyCodeCallback bound;
  if (callback) {
    bound = ToWeakCallback(std::move(callback));
  }
  CApiLogin::ApiGetVerifyCode(&headers, path, mobile, type, bound);
}
