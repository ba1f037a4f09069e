/*
 * Keeps text values by key in memory and mirrors them to a JSON file. One AsideRecordFile holds
 * the values: Load fills it, Get reads from it without going to the disk, and Set changes it and
 * then asks for a save.
 */
#include "courseware/doc_db_record.h"

#include "foundation/global_setting.h"
#include "foundation/log_line.h"
#include "foundation/user_folders.h"

namespace {

const char16_t kFileName[] = u"_db_doc_.dat";

// The file shares the settings file's form; anything but an object is dropped.
// An unreadable file leaves the values held as they are.
std::optional<Json::Value> DecodeRecordFile(const std::optional<std::string>& bytes) {
  if (!bytes) {
    LOG_LINE(LV_ERR, u"read doc db file failed.");
    return std::nullopt;
  }
  Json::Value root;
  if (!GlobalSetting::DecodeFileText(*bytes, root) || !root.isObject()) {
    LOG_LINE(LV_ERR, u"parse doc db file error.");
    return Json::Value(Json::objectValue);
  }
  return root;
}

}  // namespace

DocDbRecord::DocDbRecord(std::u16string path)
    : file_({DecodeRecordFile, GlobalSetting::EncodeFileText}), path_(std::move(path)) {}

DocDbRecord* DocDbRecord::GetInstance() {
  static DocDbRecord* instance = new DocDbRecord;
  return instance;
}

const std::u16string& DocDbRecord::FilePath() {
  if (path_.empty()) {
    path_ = GetAppDataDir() + kFileName;
  }
  return path_;
}

void DocDbRecord::Load() { file_.Load(FilePath()); }

std::string DocDbRecord::Get(const std::string& key) const {
  const Json::Value& root = file_.Get();
  if (!root.isObject()) {
    return std::string();
  }
  const Json::Value& value = root.get(key, Json::Value());
  // A stored number or boolean converts too, so 5 comes back as "5"; arrays and objects do not
  // convert and give empty text.
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

void DocDbRecord::Set(const std::string& key, const std::string& value) {
  // The change owns copies of key and value, so it does not depend on the caller's strings.
  file_.Apply([key, value](Json::Value& root) {
    // A value that is not an object cannot take keys, so it is replaced by an empty one first.
    if (!root.isObject()) {
      root = Json::Value(Json::objectValue);
    }
    root[key] = value;
  });
  file_.Save(FilePath());
}
