#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

class ApiResult;

// Members of a reply's data as the requests read them: a missing
// member, a member of another type, or data that is no object read as 0,
// false or empty.
namespace ReplyMembers {

// The data object of a successful reply, or null.
Json::Value SuccessData(const ApiResult& result);
double DoubleOf(const Json::Value& data, const char* name);
int64_t Int64Of(const Json::Value& data, const char* name);
int Int32Of(const Json::Value& data, const char* name);
bool BoolOf(const Json::Value& data, const char* name);
std::string TextOf(const Json::Value& data, const char* name);
std::u16string WideOf(const Json::Value& data, const char* name);
// The array under name; anything else reads as an empty array.
Json::Value ArrayOf(const Json::Value& data, const char* name);

}  // namespace ReplyMembers
