#pragma once

#include <memory>
#include <string>

#include <json/value.h>

class SecretStore;

// The sign-in the login page remembers, in "login_.dat" of the per-user data
// folder: Base64 of a styled JSON object {"account", "pwd"}. The password itself
// goes to the secret store under the account's name; the file's "pwd" stays empty.
struct SavedAccount {
  std::string account;
  std::string pwd;
};

constexpr char kSavedAccountFileName[] = "login_.dat";

// Reads the file into root (null when there is nothing usable) and adds the kept
// password of its account; creates the data folder when it is missing.
void LoadSavedAccount(Json::Value& root);
void GetSavedAccount(const Json::Value& root, std::string& account, std::string& pwd);
// Writes saved into root and the file (owner-only), the password into the secret store.
void SaveAccount(Json::Value& root, const SavedAccount& saved);

// The store the password goes to; the desktop's own unless a test sets another
// (null keeps no password at all).
void SetSavedAccountSecretStore(std::shared_ptr<SecretStore> store);
std::u16string GetSavedAccountFilePath();
