/*
 * Reads JSON replies into ApiResult with tolerant conversions: null counts as an empty or zero
 * value, and numbers, booleans and strings are accepted for one another where they fit.
 * ReadReplyFields checks the code and messages as a group, so that the constructor and
 * ParseApiResult copy them only when they are all readable. A JsonTo converter that returns false
 * leaves its output argument untouched. PostApiCallback passes a finished result to the handlers
 * registered by code.
 */
#include "service/api_result.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include <QByteArray>
#include <json/writer.h>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "service/api_caller.h"
#include "service/api_road_answers.h"
#include "service/api_error_callback.h"

using api_road::kNoAnswerMsg;
using api_road::kResultThread;

namespace {


// Leading blanks, an optional sign and decimal digits, as the service's
// string codes are read; a text with no digits reads as 0.
bool LeadingDigits(const std::string& text, int64_t min, int64_t max, int64_t& number) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    // Tested before the multiplication, since signed overflow is undefined. With value
    // 922337203685477580, a next digit of 7 passes because (max - 7) / 10 is the same number,
    // while 8 gives 922337203685477579 and is refused.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      return false;
    }
    value = value * 10 + digit;
  }
  value = negative ? -value : value;
  if (value < min || value > max) {
    return false;
  }
  number = value;
  return true;
}

bool JsonToRange(const Json::Value& value, int64_t min, int64_t max, int64_t& number) {
  switch (value.type()) {
    case Json::nullValue:
      number = 0;
      return true;
    case Json::booleanValue:
      number = value.asBool() ? 1 : 0;
      return true;
    case Json::intValue:
      if (value.asLargestInt() < min || value.asLargestInt() > max) {
        return false;
      }
      number = value.asLargestInt();
      return true;
    case Json::uintValue:
      // No test against min is needed: an unsigned number cannot lie below the negative minimums
      // both callers pass.
      if (value.asLargestUInt() > static_cast<Json::LargestUInt>(max)) {
        return false;
      }
      number = static_cast<int64_t>(value.asLargestUInt());
      return true;
    case Json::realValue: {
      // Fractions are cut toward zero, 3.9 to 3 and -3.9 to -3. The negated range test also
      // refuses NaN, for which both comparisons are false.
      double real = std::trunc(value.asDouble());
      if (!(real >= static_cast<double>(min) && real <= static_cast<double>(max))) {
        return false;
      }
      number = static_cast<int64_t>(real);
      return true;
    }
    case Json::stringValue:
      return LeadingDigits(value.asString(), min, max, number);
    default:
      return false;
  }
}

// The members of a reply, read all or none.
struct ReplyFields {
  int code = 0;
  std::string msg;
  std::string otherMsg;
  bool captchaEnabled = true;
};

bool ReadReplyFields(const Json::Value& reply, ReplyFields& fields) {
  // Looking up a member by name in an array or a plain value is an error in jsoncpp, so these are
  // refused first. A null reply passes and reads as code 0 with empty messages.
  if (!reply.isNull() && !reply.isObject()) {
    return false;
  }
  if (!JsonToInt32(reply["code"], fields.code) || !JsonToText(reply["msg"], fields.msg) ||
      !JsonToText(reply["otherMsg"], fields.otherMsg)) {
    return false;
  }
  if (reply.isMember("captcha.enabled")) {
    std::string captcha;
    if (!JsonToText(reply["captcha.enabled"], captcha)) {
      return false;
    }
    // An absent member leaves the flag true, but one that is present must read as true: null, 1
    // and "yes" turn it off.
    fields.captchaEnabled = captcha == "true";
  }
  return true;
}

}  // namespace

bool JsonToText(const Json::Value& value, std::string& text) {
  switch (value.type()) {
    case Json::nullValue:
      text.clear();
      return true;
    case Json::stringValue:
      text = value.asString();
      return true;
    case Json::booleanValue:
      text = value.asBool() ? "true" : "false";
      return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      text = ToCompactJson(value);
      return true;
    default:
      return false;
  }
}

std::string ToCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

bool JsonToInt32(const Json::Value& value, int& number) {
  int64_t wide = 0;
  if (!JsonToRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                   wide)) {
    return false;
  }
  number = static_cast<int>(wide);
  return true;
}

bool JsonToInt64(const Json::Value& value, int64_t& number) {
  return JsonToRange(value, std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::max(), number);
}

bool JsonToDouble(const Json::Value& value, double& number) {
  double read = 0.0;
  bool ok = true;
  switch (value.type()) {
    case Json::nullValue:
      break;
    case Json::booleanValue:
      read = value.asBool() ? 1.0 : 0.0;
      break;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      read = value.asDouble();
      break;
    // The whole trimmed text must be a number, so 12abc fails here although the integer readers
    // take 12 from it.
    case Json::stringValue:
      // Qt reads the C locale's form whatever the process locale is.
      read = QByteArray::fromStdString(value.asString()).trimmed().toDouble(&ok);
      break;
    default:
      ok = false;
      break;
  }
  // Qt also reads inf and nan as numbers; they are refused here.
  if (!ok || !std::isfinite(read)) {
    return false;
  }
  number = read;
  return true;
}

bool JsonToBool(const Json::Value& value, bool& flag) {
  switch (value.type()) {
    case Json::nullValue:
      flag = false;
      return true;
    case Json::booleanValue:
      flag = value.asBool();
      return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      flag = value.asDouble() != 0.0;
      return true;
    case Json::stringValue: {
      const std::string text = value.asString();
      // Strings are matched exactly: TRUE or 2 as a string is refused, though the number 2 reads
      // as true.
      if (text == "true" || text == "1") {
        flag = true;
        return true;
      }
      if (text == "false" || text == "0" || text.empty()) {
        flag = false;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

ApiResult::ApiResult(const Json::Value& reply) {
  ReplyFields fields;
  // On a failure the members keep their defaults, parsed included. Unlike ParseApiResult, this
  // constructor does not take error-book or the captcha flag into the result.
  if (!ReadReplyFields(reply, fields)) {
    return;
  }
  code = fields.code;
  msg = fields.msg;
  otherMsg = fields.otherMsg;
  data = reply["data"];
  extraData = reply["extraData"];
  parsed = true;
}

void ApiResult::SetMsg(const std::u16string& text) { msg = UTF16ToUTF8(text); }

Json::Value ApiResult::GetDataMember(const std::string& name) const {
  // Guards the lookup by name, so data that is not an object gives null, which GetDataString turns
  // into an empty string.
  if (!data.isObject()) {
    return Json::Value();
  }
  return data[name];
}

std::string ApiResult::GetDataString(const std::string& name) const {
  std::string text;
  if (!JsonToText(GetDataMember(name), text)) {
    text.clear();
  }
  return text;
}

bool ParseApiResult(const std::string& text, ApiResult& result) {
  // Cuts the text at its first NUL byte, so anything after it is not parsed.
  std::string reply(text.c_str(), std::strlen(text.c_str()));
  Json::Value root;
  ReplyFields fields;
  if (!ParseJson(reply, &root) || !ReadReplyFields(root, fields)) {
    // A cut-off login reply may still carry its token.
    LOG_LINE(LV_ERR, u"parse failed: {0}").AppendString(MaskSecrets(reply));
    // Only these three members change on failure; data and the rest keep what result held before.
    result.code = -1;
    result.msg = kNoAnswerMsg;
    result.parsed = false;
    return false;
  }
  result.code = fields.code;
  result.msg = fields.msg;
  result.otherMsg = fields.otherMsg;
  result.data = root["data"];
  result.extraData = root["extraData"];
  result.errorBook = root["error-book"];
  result.captchaEnabled = fields.captchaEnabled;
  result.parsed = true;
  return true;
}

void PostApiCallback(const ApiResult& result) {
  // The task holds its own copy, since the caller's result may be gone when it runs.
  PostTask(kResultThread, [result]() { ApiErrorCallback::GetInstance().Dispatch(result); });
}
