/*
 * Sends the team requests and turns their answers into typed callback arguments. Requests answered
 * with a TeamEvent share TeamEventOperation, which checks the team id and reads the answer; the
 * member and cached-form queries have other callback types, so they check the id and unpack the
 * JSON themselves. Methods returning bool give false for an empty id, in which case nothing is
 * sent and the callback does not run.
 */
#include "platform/nim/nim_team.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

namespace {

Json::Value TeamParams(const std::string& tid) {
  Json::Value params(Json::objectValue);
  params["tid"] = tid;
  return params;
}

bool TeamEventOperation(const char* name, const Json::Value& params,
                        const Team::TeamEventCallback& callback,
                        const std::string& json_extension) {
  // Reads the id back from params, so callers must build them with TeamParams or set "tid"
  // themselves.
  if (GetString(params, "tid").empty()) {
    return false;
  }
  SdkCall::Operation(name, params, json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       return std::make_tuple(TeamEvent::FromJson(code, json));
                     }));
  // Says that the request was passed on, not that the team operation succeeded; that is in the
  // event's code.
  return true;
}

}  // namespace

bool Team::InviteAsync(const std::string& tid, const std::vector<std::string>& ids,
                       const std::string& invitation_postscript, const TeamEventCallback& callback,
                       const std::string& json_extension) {
  Json::Value params = TeamParams(tid);
  // Set to an array before the loop so that an empty ids list goes out as [] instead of leaving
  // the key out.
  params["accids"] = Json::Value(Json::arrayValue);
  for (const std::string& id : ids) {
    params["accids"].append(id);
  }
  params["postscript"] = invitation_postscript;
  return TeamEventOperation("nim_team_invite_async", params, callback, json_extension);
}

bool Team::DismissAsync(const std::string& tid, const TeamEventCallback& callback,
                        const std::string& json_extension) {
  return TeamEventOperation("nim_team_dismiss_async", TeamParams(tid), callback, json_extension);
}

bool Team::LeaveAsync(const std::string& tid, const TeamEventCallback& callback,
                      const std::string& json_extension) {
  return TeamEventOperation("nim_team_leave_async", TeamParams(tid), callback, json_extension);
}

bool Team::MuteAsync(const std::string& tid, bool set_mute, const TeamEventCallback& callback,
                     const std::string& json_extension) {
  Json::Value params = TeamParams(tid);
  // One request serves both directions: true mutes, false lifts the mute.
  params["mute"] = set_mute;
  return TeamEventOperation("nim_team_mute_async", params, callback, json_extension);
}

bool Team::UpdateTeamInfoAsync(const std::string& tid, const TeamInfo& team_info,
                               const TeamEventCallback& callback,
                               const std::string& json_extension) {
  Json::Value params = TeamParams(tid);
  // What goes out is decided by TeamInfo::ToJsonValue; this method adds just the team id beside
  // it.
  params["info"] = team_info.ToJsonValue();
  return TeamEventOperation("nim_team_update_team_info_async", params, callback, json_extension);
}

bool Team::QueryTeamMembersAsync(const std::string& tid, const QueryTeamMembersCallback& callback,
                                 const std::string& json_extension) {
  if (tid.empty()) {
    return false;
  }
  // The lambda captures tid by value, because the answer arrives after this method has returned
  // and the caller's string may be gone. The callback thus gets the id that was asked for, not one
  // read from the answer.
  SdkCall::Operation("nim_team_query_team_members_async", TeamParams(tid), json_extension,
                     ReadInto(callback, [tid](int, const Json::Value& json) {
                       const auto members = TeamMembersFromJson(Member(json, "members"));
                       // The count is the size of the parsed list, so the two agree: three parsed
                       // members give 3.
                       return std::make_tuple(tid, static_cast<int>(members.size()), members);
                     }));
  return true;
}

bool Team::QueryTeamInfoOnlineAsync(const std::string& tid, const TeamEventCallback& callback,
                                    const std::string& json_extension) {
  return TeamEventOperation("nim_team_query_team_info_online_async", TeamParams(tid), callback,
                            json_extension);
}

bool Team::QueryTeamInfoAsync(const std::string& tid, const QueryTeamInfoCallback& callback,
                              const std::string& json_extension) {
  if (tid.empty()) {
    return false;
  }
  SdkCall::Operation("nim_team_query_team_info_async", TeamParams(tid), json_extension,
                     ReadInto(callback, [tid](int, const Json::Value& json) {
                       // The code is dropped, so the callback sees just the id and whatever "info"
                       // held.
                       return std::make_tuple(tid, TeamInfo(Member(json, "info")));
                     }));
  return true;
}

void Team::QueryAllMyTeamsInfoAsync(const QueryAllMyTeamsInfoCallback& callback,
                                    const std::string& json_extension) {
  // Sends an empty object, as there is no team to name, and returns nothing since no id can be
  // refused.
  SdkCall::Operation("nim_team_query_all_my_teams_info_async", Json::Value(Json::objectValue),
                     json_extension, ReadInto(callback, [](int, const Json::Value& json) {
                       const auto teams = TeamInfosFromJson(Member(json, "teams"));
                       return std::make_tuple(static_cast<int>(teams.size()), teams);
                     }));
}

void Team::RegTeamEventCb(const TeamEventCallback& callback, const std::string& json_extension) {
  // For events that come without a request. They are read by the same TeamEvent::FromJson as the
  // answers in TeamEventOperation, so one handler can serve both.
  SdkCall::Register("nim_team_reg_team_event_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(TeamEvent::FromJson(code, json));
                    }));
}

}  // namespace nim
