#pragma once

#include <QMetaType>
#include <string>

// One thumbnail download: the request and, once delivered, where the picture
// landed (empty when the download failed).
struct DownloadThamnailsInfo {
  int kind = 0;  // 1 error book, 2 video, 3 PPT
  int callbackKey = 0;
  std::string url;
  std::string fileName;
  std::u16string localPath;
};

Q_DECLARE_METATYPE(DownloadThamnailsInfo)
