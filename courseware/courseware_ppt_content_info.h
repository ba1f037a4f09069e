/*
 * Adapts the shared courseware model to decks by overriding the page request, the rename and the
 * delete, and by joining its own reply signal to a private slot.
 */
#pragma once

#include "courseware/courseware_kind_model.h"

// The PPT, PPTX and PDF decks of the library (kind 3).
class CoursewarePPTContentInfo : public CoursewareKindModel<H5DocItemInfo> {
  Q_OBJECT

public:
  CoursewarePPTContentInfo();

  ObserverRemover RegisterGetPPTsCallback(const GetPPTsCallback& callback) override;
  void RenameFile(int folder_id, int file_id, const std::u16string& file_name) override;
  void DeleteFile(int64_t folder_id, int64_t file_id) override;

signals:
  // Carries one page reply; index is the skip value that RequestFilesPage was given.
  void SignalGetPPTs(int code, std::u16string msg, int folder_id, H5DocItemInfoVec vec,
                     int increase_mode, int courseware_form_type, int index);

protected:
  void RequestFilesPage(const PageRequest& page, int skip) override;

private slots:
  void SlotGetPPTs(int code, std::u16string msg, int folder_id, H5DocItemInfoVec vec,
                   int increase_mode, int courseware_form_type, int index);
};
