#pragma once

#include <QJsonObject>

#include <atomic>
#include <memory>
#include <string>

#include "platform/hub_link/hub_link.h"

namespace zego_sdk {

class ZegoEngine;

// Where the SDK meets the other parties of its rooms: the hub, reached through a
// connection of the "zego" frame family that presents the application's id and
// sign (hexadecimal) for the SDK's user, as the vendor's own scheme does, and the
// hub token of that user's sign-in.
struct HubSettings {
  std::string url;
  std::string ca_file;
  std::string account;
  std::string token;
  unsigned int app_id = 0;
  std::string app_sign;

  // The hub the environment names and the token the program handed over
  // (platform/hub_link/hub_environment.h), for the user and application.
  static HubSettings FromEnvironment(const std::string& account, unsigned int app_id,
                                     const unsigned char* sign, int sign_length);
  // The same with the token handed over last, which a new sign-in replaces.
  HubSettings WithCurrentToken() const;
  bool Complete() const { return !url.empty() && !account.empty() && !app_sign.empty(); }
};

// One hub connection of the SDK: requests go out as frames, answers and the other
// parties' doings come back to the engine, on the link's reader thread.
class ZegoHubClient {
public:
  ZegoHubClient(ZegoEngine& engine, const HubSettings& settings);
  ~ZegoHubClient();
  ZegoHubClient(const ZegoHubClient&) = delete;
  ZegoHubClient& operator=(const ZegoHubClient&) = delete;

  void Send(const char* type, QJsonObject fields);
  // The hub closed the connection (its token ended, say) or it was lost.
  bool Lost() const { return lost_; }

private:
  void OnFrame(const std::string& text);

  ZegoEngine& engine_;
  std::atomic<long long> seq_{0};
  std::atomic<bool> lost_{false};
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace zego_sdk
