/*
 * Keeps messages as rows of one SQLite table and reads them back as JSON. Both ways of opening go
 * through OpenNamed, which applies the settings, creates the table and prepares the statements the
 * other methods reuse. Put turns each entry into a row through BindEntry, sealing its text when
 * there is a key; Query runs the reverse way through Unseal and ReadStored. Because the prepared
 * statements and text buffers are shared state, calls must not overlap, and each statement is
 * reset before it is bound anew.
 */
#include "message_store.h"

#include "sdk_log.h"

#include <json/reader.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <limits>
#include <string>

namespace {

// The primary key is what makes INSERT OR REPLACE replace the row of the same client id. The index
// lets a session's time range be read in order from either end without sorting it.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS messages (to_type INTEGER NOT NULL, session TEXT NOT NULL,"
    " client_id TEXT NOT NULL, time INTEGER NOT NULL, from_id TEXT NOT NULL, msg TEXT NOT NULL,"
    " PRIMARY KEY (to_type, session, client_id));"
    "CREATE INDEX IF NOT EXISTS messages_by_time ON messages (to_type, session, time);";
// The store is read page by page; a small cache keeps memory flat however much it holds.
// A private store is gone with the run, so its journal need not survive a crash.
constexpr char kPrivateSettings[] = "PRAGMA cache_size = -1024; PRAGMA journal_mode = MEMORY;";
// The journal mode stays at SQLite's default, an on-disk journal, so a transaction cut short by a
// crash is rolled back at the next open.
constexpr char kKeptSettings[] = "PRAGMA cache_size = -1024;";

// One placeholder per column, in the order of the INSERT's column list in Prepare and of the binds
// in BindEntry; the three and kPutColumns must change together.
constexpr char kPutRow[] = "(?, ?, ?, ?, ?, ?)";
constexpr int kPutColumns = 6;
// The rows of each put statement, most first: the most is a batch of the log's idle spills.
constexpr size_t kPutRows[] = {64, 8, 1};

// GCM's default nonce length, so neither Seal nor Unseal has to set one on the context. Files
// already written depend on both sizes.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// The sealing key: SHA-256 of the configured key, so that a key of any length gives
// AES-256's 32 bytes.
std::string SealKey(const std::string& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The buffer has room for the longest digest; length comes back as 32 and cuts the result to
  // that.
  EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

// Gives a null value for missing or malformed text, which Query takes as the sign to skip the row.
Json::Value ReadStored(const char* text, int size) {
  static const Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (text == nullptr || !reader->parse(text, text + size, &value, &errors)) {
    return Json::Value();
  }
  return value;
}

// Every statement binds all its parameters again before its step: the text need only
// last until that step, and SQLite keeps no copy of it.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void BindSession(sqlite3_stmt* statement, int to_type, const std::string& session_id) {
  // SQLite refuses to bind to a statement that was stepped and not reset. Parameters 1 and 2 are
  // type and session in each statement bound through here.
  sqlite3_reset(statement);
  sqlite3_bind_int(statement, 1, to_type);
  BindText(statement, 2, session_id);
}

}  // namespace

std::unique_ptr<MessageStore> MessageStore::Open(int max_pages) {
  // An empty name is a private database on disk that SQLite deletes when it closes.
  std::unique_ptr<MessageStore> store = OpenNamed("", kPrivateSettings);
  // Set once the table exists, so the bound covers its pages too. A put that would pass it fails
  // in SQLite, and Put then rolls back and returns false.
  if (store && max_pages > 0 &&
      !store->Execute(("PRAGMA max_page_count = " + std::to_string(max_pages) + ";").c_str())) {
    return nullptr;
  }
  return store;
}

std::unique_ptr<MessageStore> MessageStore::OpenKept(const std::string& file,
                                                     const std::string& key) {
  // An empty seal_key_ means plain text to the rest of the class, so a kept store without a key is
  // refused rather than written unsealed.
  if (key.empty()) {
    return nullptr;
  }
  std::error_code error;
  // Taking an error code keeps this from throwing. The code is not looked at: if the folder is
  // still missing, the open below fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  std::unique_ptr<MessageStore> store = OpenNamed(file, kKeptSettings);
  if (store) {
    // Must be set before the first Put or Query, which choose the format of the texts by it;
    // opening and preparing do not need it.
    store->seal_key_ = SealKey(key);
  }
  return store;
}

// The result is nonce, ciphertext, tag. Each call draws a new random nonce, because GCM loses its
// protection when one repeats under the same key. A sealed text has at least 28 bytes, so an empty
// result can only mean failure.
std::string MessageStore::Seal(const std::string& text) const {
  // GCM's ciphertext is as long as its text: 100 bytes give 128, with the nonce at 0 to 11, the
  // ciphertext at 12 to 111 and the tag from 112.
  std::string sealed(kNonceBytes + text.size() + kTagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(&sealed[0]);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  const bool sealed_well =
      RAND_bytes(out, kNonceBytes) == 1 &&
      EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(seal_key_.data()), out) == 1 &&
      EVP_EncryptUpdate(context, out + kNonceBytes, &length,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) == 1 &&
      EVP_EncryptFinal_ex(context, out + kNonceBytes + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          out + kNonceBytes + text.size()) == 1;
  EVP_CIPHER_CTX_free(context);
  return sealed_well ? sealed : std::string();
}

Json::Value MessageStore::Unseal(const char* stored, int size) const {
  if (seal_key_.empty()) {
    return ReadStored(stored, size);
  }
  // Without this check text_size could go negative and turn into a huge string length. Exactly 28
  // bytes is a sealed empty text.
  if (stored == nullptr || size < kNonceBytes + kTagBytes) {
    return Json::Value();
  }
  const auto* in = reinterpret_cast<const unsigned char*>(stored);
  const int text_size = size - kNonceBytes - kTagBytes;
  std::string text(static_cast<size_t>(text_size), '\0');
  auto* out = reinterpret_cast<unsigned char*>(&text[0]);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  // A copy, since the call that sets the tag takes a pointer that is not const.
  std::string tag(stored + kNonceBytes + text_size, kTagBytes);
  // The tag is checked only by the final step, so it has to be set before that. Until then the
  // decrypted bytes are unverified, and they are parsed only when the whole chain succeeded.
  const bool opened =
      EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(seal_key_.data()), in) == 1 &&
      EVP_DecryptUpdate(context, out, &length, in + kNonceBytes, text_size) == 1 &&
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagBytes, &tag[0]) == 1 &&
      EVP_DecryptFinal_ex(context, out + length, &length) == 1;
  EVP_CIPHER_CTX_free(context);
  return opened ? ReadStored(text.data(), text_size) : Json::Value();
}

std::unique_ptr<MessageStore> MessageStore::OpenNamed(const std::string& name,
                                                      const char* settings) {
  sqlite3* db = nullptr;
  // One thread uses a store: SQLite need not lock for it.
  if (sqlite3_open_v2(name.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: it holds the error text, so it
    // is read first and closed after.
    SdkLog::Write(SdkLog::kError, std::string("no local message store: ") + sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns db, so the early return below closes it through the destructor.
  std::unique_ptr<MessageStore> store(new MessageStore(db));
  // The order matters: the statements name the table, so they can be prepared only after the
  // schema has run.
  if (!store->Execute(settings) || !store->Execute(kSchema) || !store->Prepare()) {
    return nullptr;
  }
  return store;
}

MessageStore::MessageStore(sqlite3* db) : db_(db) {}

MessageStore::~MessageStore() {
  // Statements go first, as sqlite3_close refuses a connection that still has some. Finalizing
  // null does nothing, so a store whose Prepare stopped halfway is destroyed the same way.
  for (sqlite3_stmt* statement : {puts_[0], puts_[1], puts_[2], forget_, forget_session_,
                                  newer_first_, older_first_, newest_from_peer_, spans_}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(db_);
}

bool MessageStore::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) {
    return true;
  }
  SdkLog::Write(SdkLog::kError,
                std::string("local message store: ") + (error != nullptr ? error : ""));
  // SQLite allocated the error text, so it is freed with SQLite's own function, after the log line
  // has copied it.
  sqlite3_free(error);
  return false;
}

bool MessageStore::Prepare() {
  std::string puts[std::size(kPutRows)];
  for (size_t i = 0; i < std::size(kPutRows); ++i) {
    // Repeats the row group once per row: the 8-row statement has 48 parameters, the 64-row one
    // 384.
    puts[i] =
        "INSERT OR REPLACE INTO messages (to_type, session, client_id, time, from_id, msg)"
        " VALUES ";
    for (size_t row = 0; row < kPutRows[i]; ++row) {
      puts[i] += row == 0 ? kPutRow : std::string(", ") + kPutRow;
    }
  }
  // One buffer per row of the largest put, sized once: SQLite holds pointers into these strings
  // until the step, so the vector must not grow in between.
  put_texts_.resize(kPutRows[0]);
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&puts_[0], puts[0].c_str()},
      {&puts_[1], puts[1].c_str()},
      {&puts_[2], puts[2].c_str()},
      {&forget_, "DELETE FROM messages WHERE to_type = ?1 AND session = ?2 AND client_id = ?3"},
      {&forget_session_, "DELETE FROM messages WHERE to_type = ?1 AND session = ?2"},
      {&newer_first_,
       "SELECT msg FROM messages WHERE to_type = ?1 AND session = ?2 AND time >= ?3 AND time < ?4"
       " ORDER BY time DESC LIMIT ?5"},
      {&older_first_,
       "SELECT msg FROM messages WHERE to_type = ?1 AND session = ?2 AND time >= ?3 AND time < ?4"
       " ORDER BY time ASC LIMIT ?5"},
      {&newest_from_peer_,
       "SELECT max(time) FROM messages WHERE to_type = ?1 AND session = ?2 AND from_id != ?3"},
      {&spans_,
       "SELECT to_type, session, count(*), min(time), max(time) FROM messages"
       " GROUP BY to_type, session"},
  };
  for (const auto& statement : statements) {
    if (sqlite3_prepare_v2(db_, statement.second, -1, statement.first, nullptr) != SQLITE_OK) {
      SdkLog::Write(SdkLog::kError, std::string("local message store: ") + sqlite3_errmsg(db_));
      return false;
    }
  }
  return true;
}

// The entries' views must stay valid until this returns. An empty list commits an empty
// transaction and returns true.
bool MessageStore::Put(const std::vector<Entry>& entries) {
  if (!Execute("BEGIN")) {
    return false;
  }
  bool written = true;
  for (size_t at = 0; written && at < entries.size();) {
    size_t size = 0;
    // Picks the largest statement the remaining entries can fill; the last size, 1, always fits.
    // 75 entries go as 64, then 8, then three single rows.
    while (kPutRows[size] > entries.size() - at) {
      ++size;
    }
    sqlite3_stmt* statement = puts_[size];
    sqlite3_reset(statement);
    for (size_t row = 0; written && row < kPutRows[size]; ++row) {
      written = BindEntry(statement, row, entries[at + row]);
    }
    written = written && sqlite3_step(statement) == SQLITE_DONE;
    at += kPutRows[size];
  }
  // Ends the statements, a failed one among them, before the transaction is settled.
  for (sqlite3_stmt* statement : puts_) {
    sqlite3_reset(statement);
  }
  if (written && Execute("COMMIT")) {
    return true;
  }
  // All or nothing, so that the caller knows what it still has to keep. SQLite may
  // have rolled back already.
  if (sqlite3_get_autocommit(db_) == 0) {
    Execute("ROLLBACK");
  }
  return false;
}

bool MessageStore::BindEntry(sqlite3_stmt* statement, size_t row, const Entry& entry) {
  // SQLite numbers parameters from 1: row 2 has first = 12 and binds 13 to 18.
  const int first = static_cast<int>(row) * kPutColumns;
  const LoggedMessage& msg = *entry.msg;
  sqlite3_bind_int(statement, first + 1, entry.to_type);
  BindText(statement, first + 2, entry.session_id);
  BindText(statement, first + 3, entry.client_id);
  sqlite3_bind_int64(statement, first + 4, msg.time());
  BindText(statement, first + 5, msg.from_id());
  // A message kept as written goes as it is.
  if (seal_key_.empty() && !msg.text().empty()) {
    BindText(statement, first + 6, msg.text());
    return true;
  }
  // Each row has its own buffer because all rows of the statement are bound before its one step.
  std::string& text = put_texts_[row];
  text.clear();
  msg.AppendText(&text);
  if (!seal_key_.empty()) {
    text = Seal(text);
    if (text.empty()) {
      return false;
    }
    // Bound as a blob because sealed bytes are not text; SQLite stores a blob unchanged even in a
    // TEXT column.
    sqlite3_bind_blob(statement, first + 6, text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
    return true;
  }
  BindText(statement, first + 6, text);
  return true;
}

std::vector<bool> MessageStore::Forget(const std::vector<Id>& ids) {
  std::vector<bool> stored(ids.size(), false);
  // Without its transaction each delete would be one of its own, most of its cost.
  const bool began = Execute("BEGIN");
  for (size_t i = 0; i < ids.size(); ++i) {
    BindSession(forget_, ids[i].to_type, ids[i].session_id);
    BindText(forget_, 3, ids[i].client_id);
    // The change count belongs to the last delete that completed, so it counts only after this
    // step is done. An id listed twice answers true, then false.
    stored[i] = sqlite3_step(forget_) == SQLITE_DONE && sqlite3_changes(db_) > 0;
  }
  sqlite3_reset(forget_);
  if (began) {
    Execute("COMMIT");
  }
  return stored;
}

void MessageStore::ForgetSession(int to_type, const std::string& session_id) {
  BindSession(forget_session_, to_type, session_id);
  sqlite3_step(forget_session_);
  sqlite3_reset(forget_session_);
}

std::vector<Json::Value> MessageStore::Query(int to_type, const std::string& session_id, int limit,
                                             int64_t from_time, int64_t end_time,
                                             bool oldest_first) {
  sqlite3_stmt* statement = oldest_first ? older_first_ : newer_first_;
  BindSession(statement, to_type, session_id);
  sqlite3_bind_int64(statement, 3, from_time);
  // The SQL always has an upper bound, so an end_time of 0 or less becomes the largest 64-bit
  // value.
  sqlite3_bind_int64(statement, 4,
                     end_time > 0 ? end_time : std::numeric_limits<sqlite3_int64>::max());
  sqlite3_bind_int(statement, 5, limit);
  std::vector<Json::Value> found;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // The column's memory lasts only until the next step; Unseal has made its own value by then.
    // Reading as a blob gives plain texts and sealed ones alike byte for byte.
    const Json::Value msg = Unseal(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                   sqlite3_column_bytes(statement, 0));
    // An unreadable row is left out after LIMIT has counted it, so the answer can be shorter than
    // limit although more rows match.
    if (!msg.isNull()) {
      found.push_back(msg);
    }
  }
  sqlite3_reset(statement);
  return found;
}

std::vector<MessageStore::Span> MessageStore::Spans() {
  std::vector<Span> spans;
  sqlite3_reset(spans_);
  while (sqlite3_step(spans_) == SQLITE_ROW) {
    const auto* session = reinterpret_cast<const char*>(sqlite3_column_text(spans_, 1));
    // The session name is copied into the span, as SQLite's pointer does not outlive the next
    // step.
    spans.push_back(Span{sqlite3_column_int(spans_, 0), session != nullptr ? session : "",
                         static_cast<size_t>(sqlite3_column_int64(spans_, 2)),
                         sqlite3_column_int64(spans_, 3), sqlite3_column_int64(spans_, 4)});
  }
  sqlite3_reset(spans_);
  return spans;
}

int64_t MessageStore::NewestFromPeer(int to_type, const std::string& session_id,
                                     const std::string& own_account) {
  BindSession(newest_from_peer_, to_type, session_id);
  BindText(newest_from_peer_, 3, own_account);
  int64_t newest = 0;
  // max() yields a row even when nothing matches; its value is then NULL, which reads as 0.
  if (sqlite3_step(newest_from_peer_) == SQLITE_ROW) {
    newest = sqlite3_column_int64(newest_from_peer_, 0);
  }
  sqlite3_reset(newest_from_peer_);
  return newest;
}
