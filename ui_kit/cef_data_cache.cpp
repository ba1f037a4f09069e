#include "ui_kit/cef_data_cache.h"

#include <json/value.h>

#include <QDir>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "ui_kit/secret_store.h"

namespace {

constexpr const char* kSecretKeys[] = {"auth", "token"};

// The file's object; a missing file, text that is not JSON, or JSON that is not
// an object all give an empty object.
Json::Value ReadObject(const std::u16string& path) {
  std::string text;
  ReadFileToString(path, text);
  text.resize(std::char_traits<char>::length(text.c_str()));
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    return Json::Value(Json::objectValue);
  }
  return root;
}

// Each folder has a file of its own, so each has its own secrets too.
std::string SecretName(const std::u16string& file_path, const std::string& key) {
  return QDir::cleanPath(QString::fromStdU16String(file_path)).toStdString() + "/" + key;
}

}  // namespace

CefDataCache* CefDataCache::GetInstance() {
  static CefDataCache cache;
  return &cache;
}

CefDataCache::CefDataCache()
    : data_dir_(UTF8ToUTF16(GetLocalAppDataDir())),
      secret_store_(std::make_shared<KeychainSecretStore>(kSecretService)) {}

void CefDataCache::SetDataDir(const std::u16string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  data_dir_ = folder;
}

void CefDataCache::SetSecretStore(std::shared_ptr<SecretStore> store) {
  std::lock_guard<std::mutex> lock(mutex_);
  secret_store_ = std::move(store);
}

bool CefDataCache::IsSecretKey(const std::string& key) {
  for (const char* secret : kSecretKeys) {
    if (key == secret) {
      return true;
    }
  }
  return false;
}

std::u16string CefDataCache::GetFilePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FilePathLocked();
}

std::u16string CefDataCache::FilePathLocked() const {
  std::u16string path = data_dir_;
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') {
    path += u'/';
  }
  return path + UTF8ToUTF16(kFileName);
}

std::string CefDataCache::GetValue(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsSecretKey(key)) {
    std::string value;
    if (secret_store_ == nullptr ||
        !secret_store_->ReadSecret(SecretName(FilePathLocked(), key), &value)) {
      return std::string();
    }
    return value;
  }
  const Json::Value root = ReadObject(FilePathLocked());
  const Json::Value& member = root[key];
  return member.isString() ? member.asString() : std::string();
}

// Read, change and write under the one lock: two callers changing different
// members at once must not lose either change.
void CefDataCache::SetValue(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::u16string path = FilePathLocked();
  Json::Value root = ReadObject(path);
  if (IsSecretKey(key)) {
    if (secret_store_ != nullptr) {
      secret_store_->WriteSecret(SecretName(path, key), value);
    }
    root[key] = "";
  } else {
    root[key] = value;
  }
  // A file of an older version may still hold credentials in the clear.
  for (const char* secret : kSecretKeys) {
    if (root.isMember(secret)) {
      root[secret] = "";
    }
  }
  MakeOwnerOnlyFile(path);
  WriteStringToFile(path, StyledJsonText(root));
}
