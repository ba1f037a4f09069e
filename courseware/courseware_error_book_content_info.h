/*
 * Binds the shared file paging to ErrorSubjectItem and adds the service calls for it. The list
 * signal and slot are declared here rather than in the base template, because Qt's moc does not
 * support Q_OBJECT in class templates.
 */
#pragma once

#include "courseware/courseware_kind_model.h"

// The error books of the library (kind 1).
class CoursewareErrorBookContentInfo : public CoursewareKindModel<ErrorSubjectItem> {
  Q_OBJECT

public:
  CoursewareErrorBookContentInfo();

  ObserverRemover RegisterGetErrorBooksCallback(const GetErrorBooksCallback& callback) override;
  void RenameFile(int folder_id, int file_id, const std::u16string& file_name) override;
  void DeleteFile(int64_t folder_id, int64_t file_id) override;

signals:
  // index brings the request's skip back to OnFilesReply.
  void SignalGetErrorBooks(int code, std::u16string msg, int folder_id, ErrorSubjectItemVector vec,
                           int increase_mode, int courseware_form_type, int index);

protected:
  void RequestFilesPage(const PageRequest& page, int skip) override;

private slots:
  void SlotGetErrorBooks(int code, std::u16string msg, int folder_id, ErrorSubjectItemVector vec,
                         int increase_mode, int courseware_form_type, int index);
};
