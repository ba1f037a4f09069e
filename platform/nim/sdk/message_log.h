#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The messages sent and received this run, per session (type, id), in time order.
class MessageLog {
public:
  // Keeps msg (its "time" orders it); a message of the same client id replaces the older.
  void Add(int to_type, const std::string& session_id, const Json::Value& msg);
  // Up to limit messages with from_time <= time and time < end_time (0: no bound),
  // newest first, or oldest first when oldest_first.
  Json::Value Query(int to_type, const std::string& session_id, int limit, int64_t from_time,
                    int64_t end_time, bool oldest_first) const;
  // The time of the newest message the peer sent in this session (0 for none).
  int64_t NewestFromPeer(int to_type, const std::string& session_id,
                         const std::string& own_account) const;
  void Clear() { sessions_.clear(); }

private:
  using Key = std::pair<int, std::string>;
  std::map<Key, std::vector<Json::Value>> sessions_;
};
