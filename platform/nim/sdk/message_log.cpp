#include "message_log.h"

#include <algorithm>

namespace {

int64_t TimeOf(const Json::Value& msg) { return msg["time"].asInt64(); }

}  // namespace

void MessageLog::Add(int to_type, const std::string& session_id, const Json::Value& msg) {
  std::vector<Json::Value>& messages = sessions_[Key(to_type, session_id)];
  const std::string client_id = msg["client_msg_id"].asString();
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [&client_id](const Json::Value& kept) {
                                  return kept["client_msg_id"].asString() == client_id;
                                }),
                 messages.end());
  auto place =
      std::upper_bound(messages.begin(), messages.end(), TimeOf(msg),
                       [](int64_t time, const Json::Value& kept) { return time < TimeOf(kept); });
  messages.insert(place, msg);
}

Json::Value MessageLog::Query(int to_type, const std::string& session_id, int limit,
                              int64_t from_time, int64_t end_time, bool oldest_first) const {
  Json::Value result(Json::arrayValue);
  auto found = sessions_.find(Key(to_type, session_id));
  if (found == sessions_.end() || limit < 1) {
    return result;
  }
  std::vector<const Json::Value*> chosen;
  for (const Json::Value& msg : found->second) {
    int64_t time = TimeOf(msg);
    if (time >= from_time && (end_time <= 0 || time < end_time)) {
      chosen.push_back(&msg);
    }
  }
  size_t count = std::min(chosen.size(), static_cast<size_t>(limit));
  if (oldest_first) {
    for (size_t i = 0; i < count; ++i) {
      result.append(*chosen[i]);
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      result.append(*chosen[chosen.size() - 1 - i]);
    }
  }
  return result;
}

int64_t MessageLog::NewestFromPeer(int to_type, const std::string& session_id,
                                   const std::string& own_account) const {
  auto found = sessions_.find(Key(to_type, session_id));
  if (found == sessions_.end()) {
    return 0;
  }
  for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
    if ((*it)["from_id"].asString() != own_account) {
      return TimeOf(*it);
    }
  }
  return 0;
}
