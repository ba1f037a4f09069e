#pragma once

#include <QMetaType>
#include <string>

// The teacher's vendor logins and channel keys as the call service hands them out.
struct AgoraNimAccount {
  std::string accid;
  std::string token;
  std::string agoraUser2;
  std::string agoraUser2SignalKey;
  std::string recordingKey;
};

Q_DECLARE_METATYPE(AgoraNimAccount)
