#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The same readings of a member already in hand.
double DoubleOf(const Json::Value& member);
int Int32Of(const Json::Value& member);
bool BoolOf(const Json::Value& member);
std::string TextOf(const Json::Value& member);
std::u16string WideOf(const Json::Value& member);

// Calls visit(name, member) for each member of data in one pass, nothing when data
// is no object: a reader of many members of many rows then looks none up by name.
template <typename Visit>
void ForEachMember(const Json::Value& data, Visit&& visit) {
  if (!data.isObject()) {
    return;
  }
  for (auto member = data.begin(), end = data.end(); member != end; ++member) {
    const char* name_end = nullptr;
    const char* name = member.memberName(&name_end);
    visit(std::string_view(name, static_cast<size_t>(name_end - name)), *member);
  }
}

}  // namespace ReplyMembers
