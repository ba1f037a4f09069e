#include "courseware/doc_db_record.h"

#include "foundation/file_util.h"
#include "foundation/global_setting.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/queued_on_gui.h"
#include "foundation/user_folders.h"

namespace {

const char16_t kFileName[] = u"_db_doc_.dat";

// Null when the file cannot be read; an object, maybe empty, otherwise.
Json::Value ReadRecordFile(const std::u16string& path) {
  std::string file_text;
  if (!ReadFileToString(path, file_text)) {
    LOG_LINE(LV_ERR, u"read doc db file failed.");
    return Json::Value();
  }
  // The file shares the settings file's form; anything but an object is dropped.
  Json::Value root;
  if (!GlobalSetting::DecodeFileText(file_text, root) || !root.isObject()) {
    LOG_LINE(LV_ERR, u"parse doc db file error.");
    return Json::Value(Json::objectValue);
  }
  return root;
}

void WriteRecordFile(const std::u16string& path, const Json::Value& root) {
  // Local paths of the teacher's files are hers alone.
  if (MakeOwnerOnlyFile(path)) {
    WriteStringToFile(path, GlobalSetting::EncodeFileText(root));
  }
}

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

// Without the helper thread (before start-up or after shut-down) the file is
// read and written here, so that no change is lost.
void DocDbRecord::Load() {
  loading_ = true;
  auto read = [path = FilePath(), file_read = file_read_] {
    *file_read = ReadRecordFile(path);
    return *file_read;
  };
  if (!PostDiskWork(*this, read, [this](const Json::Value& file_root) { Loaded(file_root); })) {
    Loaded(read());
  }
}

Json::Value DocDbRecord::Merged(const Json::Value& file_root, const Json::Value& store,
                                const std::set<std::string>& set_meanwhile) {
  if (file_root.isNull()) {
    return store;
  }
  Json::Value merged = file_root;
  for (const std::string& key : set_meanwhile) {
    merged[key] = store[key];
  }
  return merged;
}

void DocDbRecord::Loaded(const Json::Value& file_root) {
  loading_ = false;
  root_ = Merged(file_root, root_, set_while_loading_);
  set_while_loading_.clear();
}

std::string DocDbRecord::Get(const std::string& key) const {
  if (!root_.isObject()) {
    return std::string();
  }
  const Json::Value& value = root_.get(key, Json::Value());
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

void DocDbRecord::Set(const std::string& key, const std::string& value) {
  if (!root_.isObject()) {
    root_ = Json::Value(Json::objectValue);
  }
  root_[key] = value;
  if (loading_) {
    set_while_loading_.insert(key);
  }
  Save();
}

// A write queued while the file is read runs after the read, on the same thread,
// and merges as the GUI thread will.
void DocDbRecord::Save() {
  const uint64_t number = last_save_->fetch_add(1) + 1;
  std::set<std::string> set_meanwhile;
  if (loading_) {
    set_meanwhile = set_while_loading_;
  }
  auto write = [path = FilePath(), root = root_, loading = loading_,
                set_meanwhile = std::move(set_meanwhile), file_read = file_read_, number,
                last_save = last_save_] {
    if (number == last_save->load()) {
      WriteRecordFile(path, loading ? Merged(*file_read, root, set_meanwhile) : root);
    }
  };
  if (!PostTask(kThreadUiHelper, write)) {
    write();
  }
}
