#pragma once

#include <sys/types.h>

#include <json/value.h>

#include <string>

// The development service on a free loopback port for the length of a test.
// Its standard input stays open; closing it (or this object) ends the service.
class DevServiceProcess {
public:
  // host: the loopback address to listen on, the service's own when null.
  explicit DevServiceProcess(const char* host = nullptr);
  ~DevServiceProcess();
  DevServiceProcess(const DevServiceProcess&) = delete;
  DevServiceProcess& operator=(const DevServiceProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  int untrustedPort() const { return untrusted_port_; }
  const std::string& caFile() const { return ca_file_; }
  // The key the service's test controls take.
  const std::string& controlKey() const { return control_key_; }
  std::string origin() const { return "https://localhost:" + std::to_string(port_); }
  std::string untrustedOrigin() const {
    return "https://localhost:" + std::to_string(untrusted_port_);
  }

  // The client configuration whose keys the service shares.
  static std::string ClientConfigPath();
  // The service's own checks and demo account from its data folder (null when unreadable).
  static Json::Value Settings();

private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int port_ = 0;
  int untrusted_port_ = 0;
  std::string ca_file_;
  std::string control_key_;
};
