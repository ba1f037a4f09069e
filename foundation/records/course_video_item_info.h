#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// One teaching video; persistent_code -1 until the service reports its
// transcoding. The members keep the service's own names.
struct CourseVideoItemInfo {
  int id = 0;
  std::u16string local_path;
  std::u16string video_name;
  std::string video_pic;
  std::string video_key;
  std::string remote_file_url;
  std::string video_url;
  int persistent_code = -1;
  bool uploading = false;
};

using VideoItemInfoVec = std::vector<CourseVideoItemInfo>;

Q_DECLARE_METATYPE(CourseVideoItemInfo)
Q_DECLARE_METATYPE(VideoItemInfoVec)
