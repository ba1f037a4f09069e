#pragma once

#include <QString>
#include <string>

// Where secrets at rest (auth, token, saved passwords) are kept instead of in
// the program's files. Calls block until the store answered; any thread may call.
class SecretStore {
public:
  virtual ~SecretStore() = default;
  // False when the secret could not be kept (for instance, no store is available).
  virtual bool WriteSecret(const std::string& key, const std::string& value) = 0;
  // False when there is no such secret or no store; value is then untouched.
  virtual bool ReadSecret(const std::string& key, std::string* value) = 0;
};

// The desktop's secret store through QtKeychain. Where none is available (no
// secret service on the session bus) writes fail and reads find nothing; there
// is no fallback to a plain file.
class KeychainSecretStore : public SecretStore {
public:
  explicit KeychainSecretStore(const QString& service);

  bool WriteSecret(const std::string& key, const std::string& value) override;
  bool ReadSecret(const std::string& key, std::string* value) override;

private:
  QString service_;
};
