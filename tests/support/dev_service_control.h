#pragma once

#include <json/value.h>

#include <string>

class DevServiceProcess;

// Plain requests to the development service (its control paths and test files),
// over https trusting the service's own CA file, with the key its controls take.
class DevServiceControl {
public:
  explicit DevServiceControl(const DevServiceProcess& service);

  std::string Url(const std::string& path) const;
  // The reply body; status receives the HTTP code (0 when the transfer failed).
  std::string Get(const std::string& path, long* status = nullptr) const;
  std::string Post(const std::string& path, const std::string& body, long* status = nullptr) const;
  // The reply as JSON: null unless the service answered 200 with JSON.
  Json::Value GetJson(const std::string& path) const;
  Json::Value PostJson(const std::string& path, const std::string& body) const;
  // A hub token of the account, as its sign-in would give it.
  std::string HubToken(const std::string& account) const;

  // The next count requests under path misbehave as mode says.
  bool Misbehave(const std::string& path, const std::string& mode, int count = 1,
                 const Json::Value& extra = Json::Value()) const;
  // What the service recorded (an array) and how many requests it served (-1 unknown),
  // in all or under a path: the total also counts what else the process asks
  // meanwhile, such as hub links of earlier tests reconnecting.
  Json::Value Events() const;
  int Served() const;
  int ServedUnder(const std::string& prefix) const;
  int ServedAt(const std::string& path) const;

private:
  std::string Perform(const std::string& path, const std::string* body, long* status) const;

  int port_;
  std::string ca_file_;
  std::string key_header_;
};
