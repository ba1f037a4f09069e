#pragma once

#include <string>

#include <json/value.h>

// Which decks and error books the teacher downloaded and where, and the
// folders last chosen for downloads: one JSON object of text values, kept
// in "_db_doc_.dat" of the per-user folder (Base64 of styled JSON, like the
// settings file) and rewritten whole on every change. GUI thread only.
class DocDbRecord {
public:
  // path empty: the per-user file, worked out at the first use.
  explicit DocDbRecord(std::u16string path = std::u16string());
  DocDbRecord(const DocDbRecord&) = delete;
  DocDbRecord& operator=(const DocDbRecord&) = delete;

  static DocDbRecord* GetInstance();

  // A missing, corrupt or non-object file leaves an empty store.
  void Load();
  // Empty when the key is absent or its value is not text.
  std::string Get(const std::string& key) const;
  // Stores value and saves; Save's result.
  int Set(const std::string& key, const std::string& value);
  // Bytes written, or -1.
  int Save();

private:
  const std::u16string& FilePath();

  Json::Value root_;
  std::u16string path_;
};
