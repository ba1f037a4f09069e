/*
 * Keeps secrets in a plain map and refuses reads and writes while switched off.
 */
#pragma once

#include <map>
#include <string>

#include "ui_kit/secret_store.h"

// The desktop's secret store in memory; available can be switched off.
class MemorySecretStore : public SecretStore {
public:
  bool WriteSecret(const std::string& key, const std::string& value) override {
    if (!available) {
      return false;
    }
    secrets[key] = value;
    return true;
  }
  bool ReadSecret(const std::string& key, std::string* value) override {
    // Entries survive while available is false and can be read again afterwards. On failure value
    // is left untouched.
    auto found = secrets.find(key);
    if (!available || found == secrets.end()) {
      return false;
    }
    *value = found->second;
    return true;
  }
  bool available = true;
  std::map<std::string, std::string> secrets;
};
