#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// The student of a missed call, as the missed-call notice shows it.
struct PeerCallBasicInfo {
  std::string peerAccid;
  int64_t calleeId = 0;
  std::u16string peerName;
  std::string peerLogoUrl;
};

Q_DECLARE_METATYPE(PeerCallBasicInfo)
