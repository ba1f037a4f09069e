#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/agora_rtc/rtc_engine_types.h"

namespace hub {
class HubLink;
}

namespace agora {
namespace rtc {

// Where the engine meets other parties: the hub's address and the account its
// room connections log in with. Empty until set; thread-safe.
struct RtcHubSettings {
  std::string url;
  std::string ca_file;
  std::string account;
  std::string token;

  static RtcHubSettings Get();
  static void Set(RtcHubSettings settings);
};

// One joined channel over the hub: logs in to the room family, joins, and turns
// the room's frames into engine events on the event thread. What the hub sends
// is checked; anything else is dropped with a warning event.
class RtcRoomLink {
public:
  RtcRoomLink(const RtcHubSettings& settings, const std::string& channel, uid_t uid);
  ~RtcRoomLink();
  RtcRoomLink(const RtcRoomLink&) = delete;
  RtcRoomLink& operator=(const RtcRoomLink&) = delete;

  // Reports this side's microphone level to the room's other members.
  void SendVolume(int volume);
  // Leaves the room and closes the connection.
  void Leave();

private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace rtc
}  // namespace agora
