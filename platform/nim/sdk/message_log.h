#pragma once

#include "logged_message.h"
#include "message_store.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The messages sent and received, per session (type, id), in time order.
// Memory keeps the newest max_messages arrivals of all sessions; the older ones go
// to the local store on disk, so that a day of messages leaves memory as an hour's
// does and queries still find them all. They go there when the owner has nothing else
// to do (SpillSome), so that no message waits behind the store on its way; an owner
// never idle has them spilled as they are added once memory holds twice its bound.
// What the store refuses stays in memory, past the bound, until a later spill takes
// it. Without a store the older ones are forgotten at once. A store kept from an
// earlier run answers for the messages it holds from the start.
class MessageLog {
public:
  using Message = std::shared_ptr<const LoggedMessage>;
  // The newest pages of history of the sessions in use.
  static constexpr size_t kMaxMessages = 1000;

  explicit MessageLog(size_t max_messages = kMaxMessages);
  MessageLog(size_t max_messages, std::unique_ptr<MessageStore> store);

  // Keeps msg (its time orders it); a message of the same client id replaces the older.
  void Add(int to_type, const std::string& session_id, Message msg);
  // Moves a batch of the oldest messages to the store while memory is past its bound;
  // true when it moved some, false when there was nothing to move or the store refused.
  bool SpillSome();
  // Up to limit messages with from_time <= time and time < end_time (0: no bound),
  // newest first, or oldest first when oldest_first.
  Json::Value Query(int to_type, const std::string& session_id, int limit, int64_t from_time,
                    int64_t end_time, bool oldest_first) const;
  // Forgets every message of the session.
  void Remove(int to_type, const std::string& session_id);
  // The time of the newest message the peer sent in this session (0 for none).
  int64_t NewestFromPeer(int to_type, const std::string& session_id,
                         const std::string& own_account) const;
  // Moves every message held in memory to the store, for a log about to close; what
  // the store refuses stays.
  void Keep();
  // The messages kept in memory: at most max_messages unless the store refused some.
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

  // Takes the oldest arrival out of memory.
  void DropOldest();
  // Memory at least down to where a spill ends, moved count at most at a time;
  // false when the store refused (they stay, and are tried again a batch later).
  bool Shrink(size_t count);
  // Moves the count oldest messages to the store; false when it refused them.
  bool Spill(size_t count);
  // Where a kept message is.
  struct Place {
    std::map<Key, Session>::iterator session;
    std::unordered_map<std::string, Kept>::iterator kept;
  };
  // The count oldest messages kept, in arrival order, and their places; returns how
  // many arrivals, those of messages no longer kept among them, they took up.
  size_t OldestKept(size_t count, std::vector<MessageStore::Entry>* entries,
                    std::vector<Place>* places);
  // Forgets arrivals of messages no longer kept, once they outnumber the kept ones.
  void CompactArrivals();
  // Has the store forget the older copies of messages added again, in one go.
  void PayForgets() const;

  const size_t max_messages_;
  // Null without a store.
  const std::unique_ptr<MessageStore> store_;
  // Memory spills once it holds more; above the bound after the store refused a spill.
  size_t spill_above_;
  // Where a spill ends: a quarter of the bound below it, so that the transaction and the
  // look at what is owed to the store serve many messages.
  const size_t spill_to_;
  // A spill under way goes on, a batch per idle moment, until memory is down to spill_to_.
  bool spilling_ = false;
  // What a session has in the store: how many, and the span of their times (it may
  // be wider than theirs once some were taken back; it is never narrower).
  struct Stored {
    size_t count = 0;
    int64_t oldest = 0;
    int64_t newest = 0;
  };
  // Whether a query needs the store: the memory's answer (kept, in the query's order)
  // is either short or could hold a stored message before its last.
  static bool NeedsStore(const Stored& stored, const std::vector<const LoggedMessage*>& kept,
                         int limit, int64_t from_time, int64_t end_time, bool oldest_first);
  // Counted down as the store forgets: queries pay what is owed before they read it.
  mutable std::map<Key, Stored> stored_;
  // Messages in memory whose older copy the store may hold: forgotten in one go before
  // the store is next read, or replaced by the spill that takes them there.
  mutable std::vector<MessageStore::Id> owed_forgets_;
  std::map<Key, Session> sessions_;
  std::deque<Arrival> arrivals_;
  uint64_t next_serial_ = 0;
  size_t size_ = 0;
};
