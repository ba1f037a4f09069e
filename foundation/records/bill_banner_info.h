#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// One announcement of the bill page.
struct BillBannerInfo {
  std::u16string content;
  std::string link;
  int showType = 1;
};

Q_DECLARE_METATYPE(BillBannerInfo)
Q_DECLARE_METATYPE(std::vector<BillBannerInfo>)
