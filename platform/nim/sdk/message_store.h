#pragma once

#include "logged_message.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The message log's local store on disk: the messages that no longer fit in memory,
// per session (type, id) and client message id, each kept once. Either a private
// database of this run, deleted when the store closes, or an account's own file that
// the next run opens again; SQLite keeps only a small page cache of it in memory.
// One thread uses it.
class MessageStore {
public:
  // Views of what the log that spills it keeps: nothing is copied on the way to disk.
  struct Entry {
    int to_type = 0;
    std::string_view session_id;
    std::string_view client_id;
    std::shared_ptr<const LoggedMessage> msg;
  };
  // One stored message's place.
  struct Id {
    int to_type = 0;
    std::string session_id;
    std::string client_id;
  };

  // What the store holds of one session.
  struct Span {
    int to_type = 0;
    std::string session_id;
    size_t count = 0;
    int64_t oldest = 0;
    int64_t newest = 0;
  };

  // A private store, or null when no database could be made. max_pages bounds its
  // size (0: no bound); a full store refuses further puts.
  static std::unique_ptr<MessageStore> Open(int max_pages = 0);
  // The store kept in file, made with its folder when it is not there yet; null when
  // it cannot be opened or key is empty. The messages' texts are sealed with a key
  // made from key (AES-256-GCM): the file shows which sessions hold messages of when,
  // not what they say; a text sealed with another key reads as none.
  static std::unique_ptr<MessageStore> OpenKept(const std::string& file, const std::string& key);
  ~MessageStore();

  MessageStore(const MessageStore&) = delete;
  MessageStore& operator=(const MessageStore&) = delete;

  // Keeps the messages in one transaction, all or none; each replaces a stored one of
  // its client id.
  bool Put(const std::vector<Entry>& entries);
  // Forgets the messages in one transaction; each id's answer is whether it was stored.
  std::vector<bool> Forget(const std::vector<Id>& ids);
  // Forgets every message of the session.
  void ForgetSession(int to_type, const std::string& session_id);
  // Up to limit messages with from_time <= time and time < end_time (0: no bound),
  // newest first, or oldest first when oldest_first.
  std::vector<Json::Value> Query(int to_type, const std::string& session_id, int limit,
                                 int64_t from_time, int64_t end_time, bool oldest_first);
  // Every session the store holds messages of.
  std::vector<Span> Spans();
  // The time of the newest stored message of the session not from own_account (0 for none).
  int64_t NewestFromPeer(int to_type, const std::string& session_id,
                         const std::string& own_account);

private:
  explicit MessageStore(sqlite3* db);
  static std::unique_ptr<MessageStore> OpenNamed(const std::string& name, const char* settings);
  // A kept store's text as its file keeps it (empty when sealing failed), and back;
  // a private store keeps texts as they are.
  std::string Seal(const std::string& text) const;
  Json::Value Unseal(const char* stored, int size) const;
  bool Prepare();
  bool Execute(const char* sql);
  // Binds the entry as the row'th of the put statement's rows; false when it could not
  // be sealed.
  bool BindEntry(sqlite3_stmt* statement, size_t row, const Entry& entry);

  sqlite3* db_;
  // Empty: texts kept as they are.
  std::string seal_key_;
  // Puts of 64, 8 and 1 rows: SQLite's work per row is a third less in one of many.
  sqlite3_stmt* puts_[3] = {nullptr, nullptr, nullptr};
  // The texts the rows of one put statement bind, kept until its step.
  std::vector<std::string> put_texts_;
  sqlite3_stmt* forget_ = nullptr;
  sqlite3_stmt* forget_session_ = nullptr;
  sqlite3_stmt* newer_first_ = nullptr;
  sqlite3_stmt* older_first_ = nullptr;
  sqlite3_stmt* newest_from_peer_ = nullptr;
  sqlite3_stmt* spans_ = nullptr;
};
