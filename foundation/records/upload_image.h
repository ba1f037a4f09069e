#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// One picture to upload or uploaded to the cloud store.
struct UploadImage {
  bool success = false;
  std::u16string filePath;
  int page = 0;
  std::string name;
  std::string url;
};

Q_DECLARE_METATYPE(UploadImage)
Q_DECLARE_METATYPE(std::vector<UploadImage>)
