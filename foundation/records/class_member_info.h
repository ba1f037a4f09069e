#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One member of a group class's chat room. A default member stands for an
// empty place: its name is the "empty_position" text and it is muted.
struct ClassMemberInfo {
  ClassMemberInfo();

  std::string accountId;
  std::string userId;
  std::u16string nickName;
  std::string gender;
  std::string portraitUrl;
  std::string province;
  std::string terminal;
  int identity = 0;
  uint32_t agoraUid = 0;
  int64_t enterTime = 0;
  int videoStatus = 0;
  int speakState = 2;  // 0 may speak, 1 hand raised, 2 silent, -1 left
  int videoSlot = -1;
  int exchangeVersion = 0;
};

Q_DECLARE_METATYPE(ClassMemberInfo)
Q_DECLARE_METATYPE(std::vector<ClassMemberInfo>)
