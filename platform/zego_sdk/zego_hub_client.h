#pragma once

#include <QJsonObject>

#include <atomic>
#include <memory>
#include <string>

#include "platform/hub_link/hub_link.h"

namespace zego_sdk {

class ZegoEngine;

// Where the SDK meets the other parties of its rooms: the hub, reached with the
// account's hub token through a connection of the "zego" frame family.
struct HubSettings {
  std::string url;
  std::string ca_file;
  std::string account;
  std::string token;

  bool Complete() const { return !url.empty() && !account.empty() && !token.empty(); }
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

private:
  void OnFrame(const std::string& text);

  ZegoEngine& engine_;
  std::atomic<long long> seq_{0};
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace zego_sdk
