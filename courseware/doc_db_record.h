#pragma once

#include <string>

#include <json/value.h>

#include "foundation/aside_record_file.h"

// Which decks and error books the teacher downloaded and where, and the
// folders last chosen for downloads: one JSON object of text values, kept
// in "_db_doc_.dat" of the per-user folder (Base64 of styled JSON, like the
// settings file) and rewritten whole after every change. The values live on
// the GUI thread; the file is read and written on the UI-helper thread.
class DocDbRecord {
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

  AsideRecordFile<Json::Value> file_;
  std::u16string path_;
};
