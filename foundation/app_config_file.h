#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Reads the deployment's hosts and keys from the configuration file beside the
// program and hands them to AppConfig in the order start-up stores them. The
// development service is chosen by giving another file.
class AppConfigFile {
public:
  static constexpr char kDefaultPath[] = "res/config/app_config.json";

  enum class Status { kOk, kUnreadable, kNotJson, kMissingValue, kBadValue };

  struct Values {
    std::string api_host;
    // The API host behind the content-delivery network, probed by endpoint detection.
    std::string api_cdn_host;
    // (name, value) in the order start-up stores them.
    std::vector<std::pair<std::string, std::string>> hosts;
    std::vector<std::pair<std::string, std::string>> keys;
    // Request-signing key for ApiSettings.
    std::string sign_key;
    uint32_t zego_app_id = 0;
    // The 32 raw bytes of the ZEGO application sign.
    std::string zego_app_sign;
    std::string local_db_key;
    // CA file that verifies the service; empty: "all.pem" beside the program.
    std::string ca_file;
    // Cloud-store upload host; empty: the store's own.
    std::string upload_host;
    // The IM relay the SDKs reach other parties through; empty: none.
    std::string hub_address;
  };

  // Reads and checks the whole file; on failure the values stay empty and
  // Error() names the file and the offending member (never its value).
  Status Load(const QString& path);
  // Same from the file's text; the error names the origin given.
  Status LoadText(const std::string& text, const std::string& origin);
  // Fills AppConfig: API host, "API_PPT_HOST", "API_WEB_HOST", the three
  // keys, then the remaining hosts.
  void ApplyToAppConfig() const;

  const Values& GetValues() const { return values_; }
  const std::string& Error() const { return error_; }

private:
  Status Fail(Status status, const std::string& what);

  Values values_;
  std::string error_;
};
