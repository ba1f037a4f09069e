#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

// The messages sent and received this run, per session (type, id), in time order.
// It keeps the newest max_messages of all sessions: the oldest kept goes first, so
// that a day of messages leaves memory as an hour's does.
class MessageLog {
public:
  using Message = std::shared_ptr<const Json::Value>;
  // Enough for every page of history a chat window shows in a day's lessons.
  static constexpr size_t kMaxMessages = 5000;

  explicit MessageLog(size_t max_messages = kMaxMessages) : max_messages_(max_messages) {}

  // Keeps msg (its "time" orders it); a message of the same client id replaces the older.
  void Add(int to_type, const std::string& session_id, Message msg);
  // Up to limit messages with from_time <= time and time < end_time (0: no bound),
  // newest first, or oldest first when oldest_first.
  Json::Value Query(int to_type, const std::string& session_id, int limit, int64_t from_time,
                    int64_t end_time, bool oldest_first) const;
  // Forgets every message of the session.
  void Remove(int to_type, const std::string& session_id);
  // The time of the newest message the peer sent in this session (0 for none).
  int64_t NewestFromPeer(int to_type, const std::string& session_id,
                         const std::string& own_account) const;
  size_t size() const { return size_; }

private:
  using ByTime = std::multimap<int64_t, Message>;
  struct Kept {
    ByTime::iterator place;
    uint64_t serial;
  };
  struct Session {
    ByTime by_time;
    // Each client message id's place, so that a message is kept once.
    std::unordered_map<std::string, Kept> by_id;
  };
  using Key = std::pair<int, std::string>;
  // A message's place in arrival order; it names a message no longer kept when no
  // kept one has its serial.
  struct Arrival {
    Key session;
    std::string client_id;
    uint64_t serial;
  };
  // Whether the arrival's message is still kept; found is its session.
  bool IsKept(const Arrival& arrival, std::map<Key, Session>::iterator* found);

  void DropOldest();
  // Forgets arrivals of messages no longer kept, once they outnumber the kept ones.
  void CompactArrivals();

  const size_t max_messages_;
  std::map<Key, Session> sessions_;
  std::deque<Arrival> arrivals_;
  uint64_t next_serial_ = 0;
  size_t size_ = 0;
};
