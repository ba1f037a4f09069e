#pragma once

#include <QMetaType>
#include <string>

// One advert of the home page's banner; index -1 until it has a place.
struct BannerInfo {
  int index = -1;
  std::string imageUrl;
  std::u16string localPath;
  std::string link;
};

Q_DECLARE_METATYPE(BannerInfo)
