/*
 * Keeps secrets as key and value strings in a locked map behind the SecretStore interface; a
 * second write to a key replaces the first.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ui_kit/secret_store.h"

// A secret store in memory, so tests never reach the desktop's own.
class MemorySecretStore : public SecretStore {
public:
  bool WriteSecret(const std::string& key, const std::string& value) override {
    std::lock_guard<std::mutex> hold(lock_);
    secrets_[key] = value;
    return true;
  }
  bool ReadSecret(const std::string& key, std::string* value) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = secrets_.find(key);
    // A missing key returns false and leaves *value as it was, which sets it apart from a stored
    // empty string.
    if (found == secrets_.end()) {
      return false;
    }
    *value = found->second;
    return true;
  }

private:
  std::mutex lock_;
  std::map<std::string, std::string> secrets_;
};
