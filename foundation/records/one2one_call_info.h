#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/records/call_error_book_item.h"

// A one-to-one call from its start to the lesson. Vendor codes: 0 NetEase,
// 1 Agora, 3 ZEGO (media only); Agora unless the service says otherwise.
struct One2OneCallInfo {
  bool isCaller = true;
  bool isTrialCourse = false;
  int trialCourseRemainTime = 0;
  int inviteMethod = 1;
  std::string channelName;
  std::vector<std::string> peerAccountList;
  std::string peerAgoraAccount;
  uint32_t peerAgoraUid = 0;
  int32_t myAgoraUid = 0;
  std::string channelKey;
  std::string recordingKey;
  std::string peerAccid;
  std::string rtsSessionId;
  std::string rtsChannelId;
  int spareInt = 0;
  std::string launchFrom;
  int64_t servImId = 0;
  std::string customInfo;
  int audioService = 1;
  int dataService = 1;
  int64_t calleeId = 0;
  std::string peerName;
  std::string peerLogoUrl;
  double onlinePrice = 0.0;
  std::string peerStreamId;
  std::string myStreamId;
  std::string mixStreamId;
  std::string zegoRoomId;
  int launchIndex = 0;
  std::vector<CallErrorBookItem> errorBookItems;
  int exchangeVersion = 0;
};

Q_DECLARE_METATYPE(One2OneCallInfo)
