/*
 * Turns members of a reply's JSON into plain numbers, flags and texts. The readings by name first
 * check that data is an object, because jsoncpp's lookup by name fails an assertion on arrays and
 * scalars, and most then pass the member to the overload for a member in hand. A name that is not
 * there gives a null member, which goes through the same conversion.
 */
#include "service/api/reply_members.h"

#include "foundation/string_util.h"
#include "service/api_result.h"

namespace ReplyMembers {

namespace {

// A string member's text where the tree keeps it: a reply's rows are read without
// a copy of each text on the way.
std::string_view StringIn(const Json::Value& member) {
  // The view points into the member's own storage, so it is valid only while that value lives
  // unchanged.
  const char* begin = nullptr;
  const char* end = nullptr;
  return member.getString(&begin, &end) ? std::string_view(begin, static_cast<size_t>(end - begin))
                                        : std::string_view();
}

}  // namespace

// A failed reply gives null even when it carries data, and the readings by name turn null into
// their defaults.
Json::Value SuccessData(const ApiResult& result) {
  const Json::Value data = result.GetData();
  return result.IsSuccess() && data.isObject() ? data : Json::Value();
}

double DoubleOf(const Json::Value& data, const char* name) {
  return data.isObject() ? DoubleOf(data[name]) : 0.0;
}

int64_t Int64Of(const Json::Value& data, const char* name) {
  int64_t number = 0;
  // A refused conversion gives 0 whatever it may have left in number.
  return data.isObject() && JsonToInt64(data[name], number) ? number : 0;
}

int Int32Of(const Json::Value& data, const char* name) {
  return data.isObject() ? Int32Of(data[name]) : 0;
}

bool BoolOf(const Json::Value& data, const char* name) {
  return data.isObject() && BoolOf(data[name]);
}

std::string TextOf(const Json::Value& data, const char* name) {
  return data.isObject() ? TextOf(data[name]) : std::string();
}

std::u16string WideOf(const Json::Value& data, const char* name) {
  return UTF8ToUTF16(TextOf(data, name));
}

Json::Value ArrayOf(const Json::Value& data, const char* name) {
  const Json::Value member = data.isObject() ? data[name] : Json::Value();
  return member.isArray() ? member : Json::Value(Json::arrayValue);
}

double DoubleOf(const Json::Value& member) {
  double number = 0.0;
  return JsonToDouble(member, number) ? number : 0.0;
}

int Int32Of(const Json::Value& member) {
  int number = 0;
  return JsonToInt32(member, number) ? number : 0;
}

bool BoolOf(const Json::Value& member) {
  bool flag = false;
  return JsonToBool(member, flag) && flag;
}

std::string TextOf(const Json::Value& member) {
  if (member.isString()) {
    return std::string(StringIn(member));
  }
  std::string text;
  // Clears whatever a refused conversion may have written.
  if (!JsonToText(member, text)) {
    text.clear();
  }
  return text;
}

std::u16string WideOf(const Json::Value& member) {
  // A string member is converted straight from its storage, without a std::string in between.
  return member.isString() ? UTF8ToUTF16(StringIn(member)) : UTF8ToUTF16(TextOf(member));
}

}  // namespace ReplyMembers
