#include "courseware/doc_db_record.h"

#include "foundation/file_util.h"
#include "foundation/global_setting.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/user_folders.h"

namespace {

const char16_t kFileName[] = u"_db_doc_.dat";

}  // namespace

DocDbRecord::DocDbRecord(std::u16string path) : path_(std::move(path)) {}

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

void DocDbRecord::Load() {
  std::string file_text;
  if (!ReadFileToString(FilePath(), file_text)) {
    LOG_LINE(LV_ERR, u"read doc db file failed.");
    return;
  }
  // The file shares the settings file's form; anything but an object is dropped.
  if (!GlobalSetting::DecodeFileText(file_text, root_)) {
    root_ = Json::Value();
    LOG_LINE(LV_ERR, u"parse doc db file error.");
  }
}

std::string DocDbRecord::Get(const std::string& key) const {
  if (!root_.isObject()) {
    return std::string();
  }
  const Json::Value& value = root_.get(key, Json::Value());
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

int DocDbRecord::Set(const std::string& key, const std::string& value) {
  if (!root_.isObject()) {
    root_ = Json::Value(Json::objectValue);
  }
  root_[key] = value;
  return Save();
}

int DocDbRecord::Save() {
  const std::u16string& path = FilePath();
  // Local paths of the teacher's files are hers alone.
  if (!MakeOwnerOnlyFile(path)) {
    return -1;
  }
  const int64_t written = WriteStringToFile(path, GlobalSetting::EncodeFileText(root_));
  return written < 0 ? -1 : static_cast<int>(written);
}
