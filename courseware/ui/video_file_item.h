#pragma once

#include "courseware/ui/base_file_item.h"

// The tile of a teaching video: its cover, its name and the uploading state.
// Videos are not downloaded.
class VideoFileItem : public BaseFileItem {
  Q_OBJECT

public:
  VideoFileItem(int width, int height, QWidget* parent);

  using BaseFileItem::GetCoursewareInfo;
  void SetName(const std::u16string& name) override;
  void SetProgressVisible(bool show) override;
  void SetVideoInfo(const CourseVideoItemInfo& item) override;
  const CourseVideoItemInfo& GetVideoInfo() const override;
  BaseCoursewareInfo GetCoursewareInfo() override;
  int64_t GetItemId() override;
  void ShowInfo() override;
  void OnUploadFinished() override;

private:
  CourseVideoItemInfo record_;
};
