#pragma once

#include <QMetaType>
#include <string>

// The newest client version the service offers.
struct UpdateInfo {
  std::string version;
  std::string updateLog;
  std::string patchUrl;
  bool force = false;
};

Q_DECLARE_METATYPE(UpdateInfo)
