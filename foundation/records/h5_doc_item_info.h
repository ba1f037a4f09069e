#pragma once

#include <QMetaType>
#include <map>
#include <string>
#include <vector>

// One PPT, PPTX or PDF courseware; the members keep the service's own names.
struct H5DocItemInfo {
  int id = 0;
  std::u16string local_path;
  std::u16string file_name;
  std::string file_path;
  std::string html5_converted;
  std::string url_prefix;
  std::string page_name;
  int page_layout = 1;  // 1 pictures under a path, 0 NetEase layout
  int page_num = 0;
  int state = -5;  // -5 not set; the library's own -1 uploading, -2 upload failed
  bool is_goods = false;
  std::u16string convert_failed_reason;
  std::vector<std::string> page_urls;
};

using H5DocItemInfoVec = std::vector<H5DocItemInfo>;
using H5DocItemInfoMap = std::map<int, H5DocItemInfo>;

Q_DECLARE_METATYPE(H5DocItemInfo)
Q_DECLARE_METATYPE(H5DocItemInfoVec)
Q_DECLARE_METATYPE(H5DocItemInfoMap)
