/*
 * Keeps a video's record and shows it through the base tile. The full name lives in record_, while
 * the base class may show a shortened one, so the record is the source for restoring it.
 */
#include "courseware/ui/video_file_item.h"

VideoFileItem::VideoFileItem(int width, int height, QWidget* parent)
    : BaseFileItem(kVideo, width, height, parent) {}

void VideoFileItem::SetName(const std::u16string& name) {
  BaseFileItem::SetName(name);
  record_.video_name = name;
}

void VideoFileItem::SetProgressVisible(bool show) {
  BaseFileItem::SetProgressVisible(show);
  if (show) {
    ShortenNameForProgress();
  } else {
    // Calls the base version because the stored name is unchanged; this undoes the shortening made
    // when the progress was shown.
    BaseFileItem::SetName(record_.video_name);
  }
}

void VideoFileItem::SetVideoInfo(const CourseVideoItemInfo& item) { record_ = item; }

const CourseVideoItemInfo& VideoFileItem::GetVideoInfo() const { return record_; }

BaseCoursewareInfo VideoFileItem::GetCoursewareInfo() {
  BaseCoursewareInfo info = CoursewareInfoWithId(record_.id);
  info.title = record_.video_name;
  info.url = record_.video_url;
  return info;
}

int64_t VideoFileItem::GetItemId() { return record_.id; }

// Reads record_, so SetVideoInfo has to come first.
void VideoFileItem::ShowInfo() {
  DownloadThumbnail(record_.video_pic, std::string());
  if (record_.uploading) {
    SetStateLabel(kUploading);
  }
  BaseFileItem::SetName(record_.video_name);
}

void VideoFileItem::OnUploadFinished() {
  HideStateLabel();
  SetProgressVisible(false);
}
