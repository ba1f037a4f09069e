#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// One courseware thumbnail request and, at delivery, its result.
struct DownloadThamnailsInfo {
  // 1 error book, 2 video, 3 PPT.
  int kind = 0;
  // Set by the downloader when the request is queued.
  int64_t callback_key = 0;
  std::string url;
  // Empty: named after the URL.
  std::string file_name;
  // Empty in a request; at delivery the picture's path, or empty on failure.
  std::u16string local_path;
};

Q_DECLARE_METATYPE(DownloadThamnailsInfo)
