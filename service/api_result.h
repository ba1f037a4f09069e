#pragma once

#include <functional>
#include <string>

#include <json/value.h>

// The outcome of one service API call, passed by value.
class ApiResult {
public:
  ApiResult() = default;
  // From an already parsed reply object; error book and captcha are not read.
  explicit ApiResult(const Json::Value& reply);
  ApiResult(const ApiResult&) = default;
  ApiResult& operator=(const ApiResult&) = default;
  virtual ~ApiResult() = default;

  bool IsSuccess() const { return code == 0 && parsed; }
  std::string GetMsg() const { return msg; }
  void SetMsg(const std::u16string& text);
  Json::Value GetData() const { return data; }
  Json::Value GetDataMember(const std::string& name) const;
  std::string GetDataString(const std::string& name) const;
  Json::Value GetExtraData() const { return extraData; }
  Json::Value GetErrorBook() const { return errorBook; }

  int code = -1;
  std::string msg;
  std::string otherMsg;
  Json::Value data;
  Json::Value extraData;
  Json::Value errorBook;
  bool captchaEnabled = true;
  bool parsed = false;
};

using ApiResultCallback = std::function<void(const ApiResult&)>;

// Fills result from a reply text; false (and code -1) when the text is not a
// reply the service would send.
bool ParseApiResult(const std::string& text, ApiResult& result);

// Posts a copy of result to the UI-helper thread for the API error handlers.
void PostApiCallback(const ApiResult& result);

// Reply members as texts and numbers, by the rules replies are read with.
// Each answers false for a value that has no such reading.
bool JsonToText(const Json::Value& value, std::string& text);
bool JsonToInt32(const Json::Value& value, int& number);
bool JsonToInt64(const Json::Value& value, int64_t& number);
// Numbers, booleans (1 or 0) and numeric texts; null reads as 0. Never NaN
// or infinite.
bool JsonToDouble(const Json::Value& value, double& number);
// Booleans, numbers (not 0) and the texts "true", "false", "1", "0" and "";
// null reads as false.
bool JsonToBool(const Json::Value& value, bool& flag);
// One-line JSON text: no spaces, no line end.
std::string ToCompactJson(const Json::Value& value);
