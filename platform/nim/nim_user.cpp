/*
 * Wraps the SDK's mute and black list functions in typed callbacks. Each method builds a JSON
 * request or registration and hands it to SdkCall, together with a reader that turns the JSON
 * reply into a tuple of the callback's arguments. No state is kept between calls.
 */
#include "platform/nim/nim_user.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

bool User::SetMute(const std::string& accid, bool set_mute, const SetMuteCallback& callback,
                   const std::string& json_extension) {
  if (accid.empty()) {
    return false;
  }
  Json::Value params(Json::objectValue);
  params["accid"] = accid;
  params["set"] = set_mute;
  SdkCall::Operation("nim_user_set_mute", params, json_extension,
                     ReadInto(callback, [accid, set_mute](int code, const Json::Value& json) {
                       return std::make_tuple(GetInt(json, "code", code), accid, set_mute);
                     }));
  return true;
}

// Both list queries call the same SDK function, whose reply holds the two lists; this one reads
// "mute" and GetBlacklist reads "black".
void User::GetMutelist(const GetMuteListCallback& callback, const std::string& json_extension) {
  SdkCall::Operation("nim_user_get_mute_blacklist", Json::Value(Json::objectValue), json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       return std::make_tuple(GetInt(json, "code", code),
                                              MuteListFromJson(Member(json, "mute")));
                     }));
}

void User::GetBlacklist(const GetBlackListCallback& callback, const std::string& json_extension) {
  SdkCall::Operation("nim_user_get_mute_blacklist", Json::Value(Json::objectValue), json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       return std::make_tuple(GetInt(json, "code", code),
                                              BlackListFromJson(Member(json, "black")));
                     }));
}

void User::RegSpecialRelationshipChangedCb(const SpecialRelationshipChangedCallback& callback,
                                           const std::string& json_extension) {
  SdkCall::Register("nim_user_reg_special_relationship_changed_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // The tuple has one element because the callback takes just the event; the
                      // SDK's code is ignored.
                      return std::make_tuple(SpecialRelationshipChangeEvent::FromJson(json));
                    }));
}

}  // namespace nim
