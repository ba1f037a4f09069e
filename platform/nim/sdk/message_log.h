#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

// The messages sent and received this run, per session (type, id), in time order.
class MessageLog {
public:
  // Keeps msg (its "time" orders it); a message of the same client id replaces the older.
  void Add(int to_type, const std::string& session_id, Json::Value msg);
  // Up to limit messages with from_time <= time and time < end_time (0: no bound),
  // newest first, or oldest first when oldest_first.
  Json::Value Query(int to_type, const std::string& session_id, int limit, int64_t from_time,
                    int64_t end_time, bool oldest_first) const;
  // Forgets every message of the session.
  void Remove(int to_type, const std::string& session_id);
  // The time of the newest message the peer sent in this session (0 for none).
  int64_t NewestFromPeer(int to_type, const std::string& session_id,
                         const std::string& own_account) const;

private:
  using ByTime = std::multimap<int64_t, Json::Value>;
  struct Session {
    ByTime by_time;
    // Each client message id's place, so that a message is kept once.
    std::unordered_map<std::string, ByTime::iterator> by_id;
  };
  using Key = std::pair<int, std::string>;
  std::map<Key, Session> sessions_;
};
