#pragma once

#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

// Steps of a login as its callback reports them.
enum LoginStep {
  kLoginStepLinking = 1,
  kLoginStepLogin = 2,
  kLoginStepDone = 3,
};

// Another client of the same account.
struct OtherClientPres {
  int client_type = 0;

  static std::vector<OtherClientPres> ListFromJson(const Json::Value& list);
};

// One step of a login or an automatic re-login.
struct LoginRes {
  int res_code = 0;
  int login_step = 0;
  std::string account;
  bool relogin = false;
  std::vector<OtherClientPres> other_clients;

  static LoginRes FromJson(int code, const Json::Value& json);
};

struct KickoutRes {
  int client_type = 0;
  int kick_reason = 0;

  static KickoutRes FromJson(const Json::Value& json);
};

// Kinds of a multi-spot notification.
enum MultiSpotNotifyType {
  kMultiSpotNotifyIn = 2,
  kMultiSpotNotifyOut = 3,
};

struct MultiSpotLoginRes {
  int notify_type = 0;
  std::vector<OtherClientPres> other_clients;

  static MultiSpotLoginRes FromJson(const Json::Value& json);
};

struct KickOtherRes {
  int res_code = 0;
  std::vector<std::string> device_ids;

  static KickOtherRes FromJson(int code, const Json::Value& json);
};

// Texts of a JSON list; members that are not texts are skipped.
std::vector<std::string> StringsFromJson(const Json::Value& list);

}  // namespace nim
