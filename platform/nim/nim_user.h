/*
 * Declares the static calls that mute an account, fetch the mute and black lists, and watch for
 * changes to them. Replies arrive through the callback given with each call, with a result code
 * first.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/nim/nim_user_def.h"

namespace nim {

// Mute and black lists.
class User {
public:
  using SetMuteCallback = std::function<void(int code, const std::string& accid, bool set_mute)>;
  using GetMuteListCallback = std::function<void(int code, const std::vector<MuteListInfo>&)>;
  using GetBlackListCallback = std::function<void(int code, const std::vector<BlackListInfo>&)>;
  using SpecialRelationshipChangedCallback =
      std::function<void(const SpecialRelationshipChangeEvent&)>;

  // False, and no reply, for an empty account.
  static bool SetMute(const std::string& accid, bool set_mute, const SetMuteCallback& callback,
                      const std::string& json_extension = "");
  // The code comes with the list, so a caller can tell a failed query from an empty list.
  static void GetMutelist(const GetMuteListCallback& callback,
                          const std::string& json_extension = "");
  static void GetBlacklist(const GetBlackListCallback& callback,
                           const std::string& json_extension = "");
  // This callback gets no result code, just the event, whose type says how to read its content.
  static void RegSpecialRelationshipChangedCb(const SpecialRelationshipChangedCallback& callback,
                                              const std::string& json_extension = "");
};

}  // namespace nim
