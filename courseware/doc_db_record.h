#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <json/value.h>

#include "platform/nbase/weak_callback.h"

// Which decks and error books the teacher downloaded and where, and the
// folders last chosen for downloads: one JSON object of text values, kept
// in "_db_doc_.dat" of the per-user folder (Base64 of styled JSON, like the
// settings file) and rewritten whole after every change. The values live on
// the GUI thread; the file is read and written on the UI-helper thread.
class DocDbRecord : public nbase::SupportWeakCallback {
public:
  // path empty: the per-user file, worked out at the first use.
  explicit DocDbRecord(std::u16string path = std::u16string());
  DocDbRecord(const DocDbRecord&) = delete;
  DocDbRecord& operator=(const DocDbRecord&) = delete;

  static DocDbRecord* GetInstance();

  // Reads the file off the GUI thread; its values arrive later on the GUI
  // thread, where a value set in the meantime wins over the file's, as it does
  // in the writes queued meanwhile. A missing file leaves the store as it is; a
  // corrupt or non-object file adds nothing.
  void Load();
  // Empty when the key is absent or its value is not text.
  std::string Get(const std::string& key) const;
  // Stores value at once and queues the rewrite of the file. Writes land in the
  // order of the changes; one a later change supersedes may be skipped. A failed
  // write keeps the value for the next.
  void Set(const std::string& key, const std::string& value);

private:
  const std::u16string& FilePath();
  void Save();
  void Loaded(const Json::Value& file_root);
  // The store once the file's values arrive: file_root under the keys set meanwhile.
  static Json::Value Merged(const Json::Value& file_root, const Json::Value& store,
                            const std::set<std::string>& set_meanwhile);

  Json::Value root_;
  std::u16string path_;
  bool loading_ = false;
  // Keys set while the file is being read, which win over the file's values.
  std::set<std::string> set_while_loading_;
  // The file's values as the helper thread read them, for the writes it runs
  // before they reach the GUI thread; used on that thread only.
  std::shared_ptr<Json::Value> file_read_ = std::make_shared<Json::Value>();
  // The number of the latest save asked for, read by the queued writes.
  std::shared_ptr<std::atomic<uint64_t>> last_save_ = std::make_shared<std::atomic<uint64_t>>(0);
};
