#pragma once

namespace ZEGO {
namespace LIVEROOM {

constexpr int kUserIdBytes = 64;
constexpr int kUserNameBytes = 256;
constexpr int kStreamIdBytes = 512;
constexpr int kExtraInfoBytes = 512;

// One stream of a room; records of a list follow one another.
struct ZegoStreamInfo {
  char szUserId[kUserIdBytes];
  char szUserName[kUserNameBytes];
  char szStreamId[kStreamIdBytes];
  char szExtraInfo[kExtraInfoBytes];
};

enum ZegoStreamUpdateType {
  StreamAdded = 2001,
  StreamDeleted = 2002,
};

enum ZegoRoomRole {
  Anchor = 1,
  Audience = 2,
};

struct ZegoPublishingStreamInfo {
  int uiRtmpURLCount = 0;
  int uiFlvURLCount = 0;
  int uiHlsURLCount = 0;
};

struct ZegoMixStreamResult {
  unsigned int uiErrorCode = 0;
  int nNonExistsStreamCount = 0;
};

// Result codes of the room, publish and play events.
constexpr int kResultOk = 0;
constexpr int kPlayStreamNotFound = 6000101;
constexpr int kRoomConnectionLost = 10000105;

}  // namespace LIVEROOM
}  // namespace ZEGO
