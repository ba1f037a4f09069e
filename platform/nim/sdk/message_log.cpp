/*
 * Keeps messages in memory by session, ordered by time and findable by client id, and moves the
 * oldest arrivals to a local store when there are too many. Without a store they are dropped
 * instead. Add records each arrival under a fresh serial, and SpillSome, called repeatedly, moves
 * messages out in small batches. Query and NewestFromPeer combine memory with the store, using
 * stored_ to skip sessions it has nothing for. A message added again may still have an old copy in
 * the store, so its removal is owed and paid before the store is read.
 */
#include "message_log.h"

#include <algorithm>
#include <string>

#include "sdk_log.h"

namespace {

// The messages one idle moment moves to the store: what arrives meanwhile waits for
// no more than their transaction.
constexpr size_t kIdleBatch = 64;

}  // namespace

MessageLog::MessageLog(size_t max_messages) : MessageLog(max_messages, MessageStore::Open()) {}

// Spilling starts above max_messages and goes on down to three quarters of it: with 1000, from
// 1001 to 750. The gap keeps one new message from starting another spill right away.
MessageLog::MessageLog(size_t max_messages, std::unique_ptr<MessageStore> store)
    : max_messages_(max_messages),
      store_(std::move(store)),
      spill_above_(max_messages),
      spill_to_(max_messages - max_messages / 4) {
  if (!store_) {
    return;
  }
  // Learns once what the store holds, so later look-ups can pass it over. An entry in stored_ also
  // implies that store_ is not null, which the readers below depend on.
  for (const MessageStore::Span& span : store_->Spans()) {
    stored_[Key(span.to_type, span.session_id)] = Stored{span.count, span.oldest, span.newest};
  }
}

void MessageLog::Add(int to_type, const std::string& session_id, Message msg) {
  Key key(to_type, session_id);
  Session& session = sessions_[key];
  // One look-up finds the client id's place or makes it.
  const auto [known, added] = session.by_id.try_emplace(msg->client_id());
  const std::string& client_id = known->first;
  if (!added) {
    // The older version leaves by_time, while its arrival stays queued. If a message came with
    // serial 1 and again with 2, only the second arrival matches what is kept, and the first is
    // skipped later.
    session.by_time.erase(known->second.place);
    --size_;
  } else if (stored_.count(key) != 0) {
    // The store may hold an older copy under this id. It is noted rather than looked up, so adding
    // does not wait on the store.
    owed_forgets_.push_back(MessageStore::Id{to_type, session_id, client_id});
  }
  const int64_t time = msg->time();
  const uint64_t serial = next_serial_++;
  known->second = Kept{session.by_time.emplace(time, std::move(msg)), serial};
  ++size_;
  arrivals_.push_back(Arrival{std::move(key), client_id, serial});
  if (!store_) {
    while (size_ > max_messages_) {
      DropOldest();
    }
  } else if (size_ > spill_above_ + max_messages_) {
    Shrink(size_);
  }
  CompactArrivals();
}

// Once started, goes on over several calls until spill_to_ is reached. With a limit of 1000 and
// 1001 messages, 251 have to go, which takes four calls: three of 64 and one of 59. A failed write
// ends the run.
bool MessageLog::SpillSome() {
  if (!store_ || (!spilling_ && size_ <= spill_above_)) {
    return false;
  }
  const bool moved = Shrink(kIdleBatch);
  spilling_ = moved && size_ > spill_to_;
  return moved;
}

bool MessageLog::Shrink(size_t count) {
  if (size_ <= spill_to_) {
    return true;
  }
  if (!Spill(std::min(count, size_ - spill_to_))) {
    // Kept in memory rather than lost; the store is tried again a batch later.
    spill_above_ = size_ + std::max<size_t>(max_messages_ - spill_to_, 1);
    return false;
  }
  spill_above_ = max_messages_;
  return true;
}

// Writes out everything in memory regardless of the thresholds; if that fails, the messages stay
// in memory.
void MessageLog::Keep() {
  if (store_ && size_ > 0) {
    Spill(size_);
  }
}

bool MessageLog::Spill(size_t count) {
  std::vector<MessageStore::Entry> spilled;
  std::vector<Place> places;
  const size_t walked = OldestKept(count, &spilled, &places);
  // The write comes before any change in memory, so a failure leaves the log as it was.
  if (!store_->Put(spilled)) {
    SdkLog::Write(SdkLog::kError, std::to_string(spilled.size()) +
                                      " messages did not reach the local store, kept in memory");
    return false;
  }
  Stored* stored = nullptr;
  std::map<Key, Session>::iterator stored_session = sessions_.end();
  for (const Place& place : places) {
    // Neighbouring places of one session share a single look-up in stored_.
    if (place.session != stored_session) {
      stored_session = place.session;
      stored = &stored_[place.session->first];
    }
    const int64_t time = place.kept->second.place->first;
    stored->oldest = stored->count == 0 ? time : std::min(stored->oldest, time);
    stored->newest = stored->count == 0 ? time : std::max(stored->newest, time);
    ++stored->count;
    Session& session = place.session->second;
    // by_time goes first, because the iterator to its entry lives in the by_id entry erased next.
    session.by_time.erase(place.kept->second.place);
    session.by_id.erase(place.kept);
    --size_;
    // Its later messages, if any, are later places: only its last may empty it.
    if (session.by_time.empty()) {
      sessions_.erase(place.session);
      // The iterator just erased must not be compared with the next place's.
      stored_session = sessions_.end();
    }
  }
  // Everything walked is finished with, whether it was moved or was already stale.
  arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(walked));
  // A spilled message replaces its older stored copy: nothing is left to forget of it.
  owed_forgets_.erase(std::remove_if(owed_forgets_.begin(), owed_forgets_.end(),
                                     [this](const MessageStore::Id& id) {
                                       auto found = sessions_.find(Key(id.to_type, id.session_id));
                                       return found == sessions_.end() ||
                                              found->second.by_id.count(id.client_id) == 0;
                                     }),
                      owed_forgets_.end());
  return true;
}

// Has to run before the store is read, or an old copy could show up beside the newer one in
// memory. Past the empty check store_ is not null, since ids are owed only for sessions in
// stored_.
void MessageLog::PayForgets() const {
  if (owed_forgets_.empty()) {
    return;
  }
  const std::vector<bool> forgotten = store_->Forget(owed_forgets_);
  for (size_t i = 0; i < forgotten.size(); ++i) {
    const MessageStore::Id& id = owed_forgets_[i];
    auto stored = stored_.find(Key(id.to_type, id.session_id));
    // Only the count goes down; oldest and newest stay, so a span can be wider than what is left.
    // That may cost a needless query but hides nothing.
    if (forgotten[i] && stored != stored_.end() && --stored->second.count == 0) {
      stored_.erase(stored);
    }
  }
  owed_forgets_.clear();
}

// Returns how many arrivals it passed, stale ones included, so that Spill can cut them all from
// the front. If the first is stale and the second live, a count of 1 yields one entry and a walk
// of 2. Entries and places run in parallel.
size_t MessageLog::OldestKept(size_t count, std::vector<MessageStore::Entry>* entries,
                              std::vector<Place>* places) {
  size_t walked = 0;
  for (auto arrival = arrivals_.begin(); arrival != arrivals_.end() && entries->size() < count;
       ++arrival, ++walked) {
    const auto session = sessions_.find(arrival->session);
    if (session == sessions_.end()) {
      continue;
    }
    const auto kept = session->second.by_id.find(arrival->client_id);
    if (kept == session->second.by_id.end() || kept->second.serial != arrival->serial) {
      continue;
    }
    entries->push_back(MessageStore::Entry{arrival->session.first, arrival->session.second,
                                           arrival->client_id, kept->second.place->second});
    places->push_back(Place{session, kept});
  }
  return walked;
}

bool MessageLog::IsKept(const Arrival& arrival, std::map<Key, Session>::iterator* found) {
  *found = sessions_.find(arrival.session);
  if (*found == sessions_.end()) {
    return false;
  }
  auto kept = (*found)->second.by_id.find(arrival.client_id);
  return kept != (*found)->second.by_id.end() && kept->second.serial == arrival.serial;
}

void MessageLog::DropOldest() {
  // Stale arrivals are thrown away until one live message has been dropped.
  while (!arrivals_.empty()) {
    Arrival oldest = std::move(arrivals_.front());
    arrivals_.pop_front();
    std::map<Key, Session>::iterator found;
    if (!IsKept(oldest, &found)) {
      continue;
    }
    Session& session = found->second;
    auto kept = session.by_id.find(oldest.client_id);
    session.by_time.erase(kept->second.place);
    session.by_id.erase(kept);
    --size_;
    if (session.by_time.empty()) {
      sessions_.erase(found);
    }
    return;
  }
}

void MessageLog::CompactArrivals() {
  // Replaced messages and removed sessions leave stale arrivals behind. With 100 messages the
  // queue is rebuilt once it passes 264 entries, and is then back to one per message, so the cost
  // is spread over many adds.
  if (arrivals_.size() <= 2 * size_ + 64) {
    return;
  }
  std::deque<Arrival> kept;
  for (Arrival& arrival : arrivals_) {
    std::map<Key, Session>::iterator found;
    if (IsKept(arrival, &found)) {
      kept.push_back(std::move(arrival));
    }
  }
  arrivals_.swap(kept);
}

Json::Value MessageLog::Query(int to_type, const std::string& session_id, int limit,
                              int64_t from_time, int64_t end_time, bool oldest_first) const {
  Json::Value result(Json::arrayValue);
  // from_time is included and end_time is not; an end_time of zero or less means no end. Refusing
  // a reversed range also keeps first from lying after last, where the loops below would run past
  // the end.
  if (limit < 1 || (end_time > 0 && from_time >= end_time)) {
    return result;
  }
  const Key key(to_type, session_id);
  std::vector<const LoggedMessage*> kept;
  auto found = sessions_.find(key);
  if (found != sessions_.end()) {
    const ByTime& by_time = found->second.by_time;
    auto first = by_time.lower_bound(from_time);
    auto last = end_time > 0 ? by_time.lower_bound(end_time) : by_time.end();
    if (oldest_first) {
      for (auto it = first; it != last && static_cast<int>(kept.size()) < limit; ++it) {
        kept.push_back(it->second.get());
      }
    } else {
      for (auto it = last; it != first && static_cast<int>(kept.size()) < limit;) {
        --it;
        kept.push_back(it->second.get());
      }
    }
  }
  std::vector<Json::Value> stored;
  PayForgets();
  auto span = stored_.find(key);
  if (span != stored_.end() &&
      NeedsStore(span->second, kept, limit, from_time, end_time, oldest_first)) {
    // Asks for the full limit, since how many will come from memory is known only after merging.
    stored = store_->Query(to_type, session_id, limit, from_time, end_time, oldest_first);
  }
  // Both are in the query's order and hold no message twice: merge them.
  auto memory = kept.begin();
  auto disk = stored.begin();
  while (static_cast<int>(result.size()) < limit &&
         (memory != kept.end() || disk != stored.end())) {
    bool from_memory = disk == stored.end();
    if (memory != kept.end() && !from_memory) {
      // Oldest first with a limit of 3, memory at 5 and 9 and the store at 3 and 7 give 3, 5, 7.
      const int64_t memory_time = (*memory)->time();
      const int64_t disk_time = (*disk)["time"].asInt64();
      from_memory = oldest_first ? memory_time <= disk_time : memory_time >= disk_time;
    }
    if (from_memory) {
      // Trees are made only for the messages that reach the result, not for all that were
      // collected.
      result.append((*memory++)->Tree());
    } else {
      result.append(std::move(*disk++));
    }
  }
  return result;
}

bool MessageLog::NeedsStore(const Stored& stored, const std::vector<const LoggedMessage*>& kept,
                            int limit, int64_t from_time, int64_t end_time, bool oldest_first) {
  if (stored.newest < from_time || (end_time > 0 && stored.oldest >= end_time)) {
    return false;
  }
  if (static_cast<int>(kept.size()) < limit) {
    return true;
  }
  // Memory alone fills the limit here, and kept is not empty because Query refuses limits below 1.
  // Oldest first with memory at 10 and 20 and a limit of 2, a stored oldest of 15 could still
  // displace 20, while 25 could not.
  const int64_t last = kept.back()->time();
  return oldest_first ? stored.oldest <= last : stored.newest >= last;
}

int64_t MessageLog::NewestFromPeer(int to_type, const std::string& session_id,
                                   const std::string& own_account) const {
  const Key key(to_type, session_id);
  PayForgets();
  int64_t newest =
      stored_.count(key) != 0 ? store_->NewestFromPeer(to_type, session_id, own_account) : 0;
  auto found = sessions_.find(key);
  if (found == sessions_.end()) {
    return newest;
  }
  const ByTime& by_time = found->second.by_time;
  // Walks back from the newest and stops where memory can no longer beat the store. With 50 from
  // the store and memory holding an own message at 60 and a peer's at 40, the answer stays 50.
  // Zero means that neither has one.
  for (auto it = by_time.rbegin(); it != by_time.rend() && it->first > newest; ++it) {
    if (it->second->from_id() != own_account) {
      return it->first;
    }
  }
  return newest;
}

void MessageLog::Remove(int to_type, const std::string& session_id) {
  // Settled first, so no id stays owed for a session that is about to go.
  PayForgets();
  if (stored_.erase(Key(to_type, session_id)) != 0) {
    store_->ForgetSession(to_type, session_id);
  }
  auto found = sessions_.find(Key(to_type, session_id));
  if (found != sessions_.end()) {
    // The session's arrivals stay queued and are passed over later; should the session come back,
    // its new messages have new serials.
    size_ -= found->second.by_time.size();
    sessions_.erase(found);
  }
}
