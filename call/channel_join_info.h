#pragma once

#include <cstdint>
#include <string>

// The parameters a lesson's data and media channels are joined with.
struct ChannelJoinInfo {
  bool firstFlag = false;
  bool dataChannelOpen = false;
  std::string channelId;
  std::string myStreamId;
  std::string peerStreamId;
  std::string mixStreamId;
  std::string roomId;
  int32_t uid = 0;
  std::string peerAccount;
  std::string channelKey;
  std::string recordingKey;
  std::string peerAccid;
  std::string sessionId;
  std::string rtsChannelId;
  std::string socketUrl;
  std::string socketUid;
  std::string socketUserId;
};
