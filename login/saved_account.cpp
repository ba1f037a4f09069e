/*
 * Remembers the last sign-in in two places: the account name in a Base64 JSON file, the password
 * in a secret store under a key made from that name. Loading reads the file first, because the
 * name is needed to find the password. Saving blanks the secret of a replaced account before the
 * file that names it is overwritten.
 */
#include "login/saved_account.h"

#include "foundation/file_util.h"
#include "foundation/guarded_value.h"
#include "foundation/json_parse.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "foundation/user_folders.h"
#include "platform/nbase/base64.h"
#include "ui_kit/cef_data_cache.h"
#include "ui_kit/secret_store.h"

namespace {

// The store is chosen once, on first use, unless a test chose before.
struct StoreChoice {
  StoreChoice() { store.Set(std::make_shared<KeychainSecretStore>(CefDataCache::kSecretService)); }
  GuardedValue<std::shared_ptr<SecretStore>> store;
};

GuardedValue<std::shared_ptr<SecretStore>>& Store() {
  // A function-local static is built on the first call, so even a setter called first replaces the
  // default store, not the other way round.
  static StoreChoice choice;
  return choice.store;
}

std::string SecretName(const std::string& account) { return "login_.dat pwd " + account; }

std::string StringMember(const Json::Value& root, const char* name) {
  // The object check comes first because a lookup by name is not valid on an array or number; a
  // missing member reads as null and gives an empty string.
  if (!root.isObject() || !root[name].isString()) {
    return std::string();
  }
  return root[name].asString();
}

// The account the file names; false when there is no usable file.
bool ReadFileAccount(std::string* account) {
  std::string encoded;
  std::string text;
  Json::Value parsed;
  if (!ReadFileToString(GetSavedAccountFilePath(), encoded) ||
      !nbase::Base64Decode(encoded, &text) || !ParseJson(text, &parsed) || !parsed.isObject()) {
    return false;
  }
  *account = StringMember(parsed, "account");
  return true;
}

}  // namespace

void SetSavedAccountSecretStore(std::shared_ptr<SecretStore> store) { Store().Set(store); }

std::u16string GetSavedAccountFilePath() {
  return GetAppDataDir() + UTF8ToUTF16(kSavedAccountFileName);
}

void LoadSavedAccount(Json::Value& root) {
  CreateDirectoryRecursive(GetAppDataDir());
  std::string account;
  // root is left untouched here, so what the caller had in it stays.
  if (!ReadFileAccount(&account)) {
    return;
  }
  std::string pwd;
  const std::shared_ptr<SecretStore> store = Store().Get();
  if (!account.empty() && store != nullptr) {
    store->ReadSecret(SecretName(account), &pwd);
  }
  root["account"] = account;
  root["pwd"] = pwd;
}

void GetSavedAccount(const Json::Value& root, std::string& account, std::string& pwd) {
  account = StringMember(root, "account");
  pwd = StringMember(root, "pwd");
}

void SaveAccount(Json::Value& root, const SavedAccount& saved) {
  root["account"] = saved.account;
  root["pwd"] = saved.pwd;
  const std::shared_ptr<SecretStore> store = Store().Get();
  // If the file names "a" and "b" is saved, the secret of "a" becomes empty and "b" gets the new
  // password. Saving "a" again skips the blanking.
  std::string previous;
  // A password the file no longer names is not kept either.
  if (store != nullptr && ReadFileAccount(&previous) && !previous.empty() &&
      previous != saved.account) {
    store->WriteSecret(SecretName(previous), "");
  }
  if (!saved.account.empty() && store != nullptr) {
    store->WriteSecret(SecretName(saved.account), saved.pwd);
  }
  // The blanking is done on a copy, so root still holds the password for the caller.
  Json::Value on_disk = root;
  on_disk["pwd"] = "";
  std::string encoded;
  nbase::Base64Encode(StyledJsonText(on_disk), &encoded);
  const std::u16string path = GetSavedAccountFilePath();
  // Saving may come first, as loading it makes the folder when missing.
  if (CreateDirectoryRecursive(GetAppDataDir()) && MakeOwnerOnlyFile(path)) {
    WriteStringToFile(path, encoded);
  }
}
