#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/nbase/weak_callback.h"

class SecretStore;

// The small key/value store of the embedded web pages and of a relaunch, a JSON
// object of strings in "_db_cef_data.dat". Read whole on every access and
// rewritten whole on every change. The credentials ("auth", "token") are kept
// in the secret store; the file keeps their members, empty.
class CefDataCache : public nbase::SupportWeakCallback {
public:
  static constexpr char kFileName[] = "_db_cef_data.dat";
  static constexpr char kSecretService[] = "vexa-tea";

  static CefDataCache* GetInstance();

  CefDataCache();

  // Does not touch the file system.
  void SetDataDir(const std::u16string& folder);
  // Tests put an in-memory store here; the default is the desktop's.
  void SetSecretStore(std::shared_ptr<SecretStore> store);

  // The value, or empty when there is none or the file is unreadable.
  std::string GetValue(const std::string& key);
  // Failures are not reported: a later GetValue shows what was kept.
  void SetValue(const std::string& key, const std::string& value);

  static bool IsSecretKey(const std::string& key);
  std::u16string GetFilePath() const;

private:
  std::u16string FilePathLocked() const;

  // Guards the members and every access to the file and the secrets.
  mutable std::mutex mutex_;
  std::u16string data_dir_;
  std::shared_ptr<SecretStore> secret_store_;
};
