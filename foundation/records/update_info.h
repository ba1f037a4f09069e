#pragma once

#include <QMetaType>
#include <string>

// The newest client version the service offers.
struct UpdateInfo {
  std::string version;
  std::string updateLog;
  std::string patchUrl;
  // Hex SHA-256 of the archive at patchUrl; nothing unpacked is run without it.
  std::string patchSha256;
  bool force = false;
};

Q_DECLARE_METATYPE(UpdateInfo)
