#pragma once

#include <memory>
#include <string>

#include <json/value.h>

#include <QProcess>

// The development service, started for the test process on a free loopback
// port; it ends when the test process closes its standard input.
class DevService {
public:
  ~DevService();

  bool Start(std::string& error);
  void Stop();

  int Port() const { return port_; }
  int UntrustedPort() const { return untrusted_port_; }
  std::string Origin() const { return "https://localhost:" + std::to_string(port_); }
  std::string UntrustedOrigin() const {
    return "https://localhost:" + std::to_string(untrusted_port_);
  }
  const std::string& CaFile() const { return ca_file_; }
  // The client configuration whose keys the service shares.
  static std::string ClientConfigPath();
  // The service's own checks and demo account from its data folder.
  const Json::Value& Settings() const { return settings_; }

  // Test control: the next `count` requests under path misbehave as mode says.
  bool Misbehave(const std::string& path, const std::string& mode, int count = 1,
                 const Json::Value& extra = Json::Value());
  Json::Value Events();
  int Served();

private:
  bool Control(const std::string& method, const std::string& path, const std::string& body,
               std::string& reply);

  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  int untrusted_port_ = 0;
  std::string ca_file_;
  Json::Value settings_;
};
