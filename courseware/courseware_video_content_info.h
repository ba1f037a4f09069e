/*
 * Adapts the shared courseware model to teaching videos: requests are overridden here, and page
 * replies come back through a signal and a private slot.
 */
#pragma once

#include "courseware/courseware_kind_model.h"

// The teaching videos of the library (kind 2); pages follow the last video held.
class CoursewareVideoContentInfo : public CoursewareKindModel<CourseVideoItemInfo> {
  Q_OBJECT

public:
  CoursewareVideoContentInfo();

  ObserverRemover RegisterGetVideosCallback(const GetVideosCallback& callback) override;
  void RenameFile(int folder_id, int file_id, const std::u16string& file_name) override;
  void DeleteFile(int64_t folder_id, int64_t file_id) override;

signals:
  // Emitted for failed replies too; code and msg tell the outcome, and index is the skip of the
  // request.
  void SignalGetVideos(int code, std::u16string msg, int folder_id, VideoItemInfoVec vec,
                       int increase_mode, int courseware_form_type, int index);

protected:
  // Takes its starting point from the cache at the moment of the call.
  void RequestFilesPage(const PageRequest& page, int skip) override;

private slots:
  void SlotGetVideos(int code, std::u16string msg, int folder_id, VideoItemInfoVec vec,
                     int increase_mode, int courseware_form_type, int index);
};
