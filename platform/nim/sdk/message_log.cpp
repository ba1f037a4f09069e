#include "message_log.h"

void MessageLog::Add(int to_type, const std::string& session_id, Json::Value msg) {
  Session& session = sessions_[Key(to_type, session_id)];
  const std::string client_id = msg["client_msg_id"].asString();
  auto known = session.by_id.find(client_id);
  if (known != session.by_id.end()) {
    session.by_time.erase(known->second);
  }
  const int64_t time = msg["time"].asInt64();
  session.by_id[client_id] = session.by_time.emplace(time, std::move(msg));
}

Json::Value MessageLog::Query(int to_type, const std::string& session_id, int limit,
                              int64_t from_time, int64_t end_time, bool oldest_first) const {
  Json::Value result(Json::arrayValue);
  auto found = sessions_.find(Key(to_type, session_id));
  if (found == sessions_.end() || limit < 1 || (end_time > 0 && from_time >= end_time)) {
    return result;
  }
  const ByTime& by_time = found->second.by_time;
  auto first = by_time.lower_bound(from_time);
  auto last = end_time > 0 ? by_time.lower_bound(end_time) : by_time.end();
  if (oldest_first) {
    for (auto it = first; it != last && static_cast<int>(result.size()) < limit; ++it) {
      result.append(it->second);
    }
  } else {
    for (auto it = last; it != first && static_cast<int>(result.size()) < limit;) {
      --it;
      result.append(it->second);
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
  const ByTime& by_time = found->second.by_time;
  for (auto it = by_time.rbegin(); it != by_time.rend(); ++it) {
    if (it->second["from_id"].asString() != own_account) {
      return it->first;
    }
  }
  return 0;
}

void MessageLog::Remove(int to_type, const std::string& session_id) {
  sessions_.erase(Key(to_type, session_id));
}
