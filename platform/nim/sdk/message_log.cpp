#include "message_log.h"

void MessageLog::Add(int to_type, const std::string& session_id, Message msg) {
  Key key(to_type, session_id);
  Session& session = sessions_[key];
  std::string client_id = (*msg)["client_msg_id"].asString();
  auto known = session.by_id.find(client_id);
  if (known != session.by_id.end()) {
    session.by_time.erase(known->second.place);
    --size_;
  }
  const int64_t time = (*msg)["time"].asInt64();
  const uint64_t serial = next_serial_++;
  session.by_id[client_id] = Kept{session.by_time.emplace(time, std::move(msg)), serial};
  ++size_;
  arrivals_.push_back(Arrival{std::move(key), std::move(client_id), serial});
  while (size_ > max_messages_) {
    DropOldest();
  }
  CompactArrivals();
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
  while (!arrivals_.empty()) {
    const Arrival oldest = std::move(arrivals_.front());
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
  auto found = sessions_.find(Key(to_type, session_id));
  if (found == sessions_.end() || limit < 1 || (end_time > 0 && from_time >= end_time)) {
    return result;
  }
  const ByTime& by_time = found->second.by_time;
  auto first = by_time.lower_bound(from_time);
  auto last = end_time > 0 ? by_time.lower_bound(end_time) : by_time.end();
  if (oldest_first) {
    for (auto it = first; it != last && static_cast<int>(result.size()) < limit; ++it) {
      result.append(*it->second);
    }
  } else {
    for (auto it = last; it != first && static_cast<int>(result.size()) < limit;) {
      --it;
      result.append(*it->second);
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
    if ((*it->second)["from_id"].asString() != own_account) {
      return it->first;
    }
  }
  return 0;
}

void MessageLog::Remove(int to_type, const std::string& session_id) {
  auto found = sessions_.find(Key(to_type, session_id));
  if (found != sessions_.end()) {
    size_ -= found->second.by_time.size();
    sessions_.erase(found);
  }
}
