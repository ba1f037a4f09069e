#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "courseware/base_courseware_content_info.h"
#include "platform/nbase/weak_callback.h"

class CoursewarePPTContentInfo;
class CoursewareErrorBookContentInfo;
class CoursewareVideoContentInfo;

// The one entry to the courseware models, for the library pages, the
// move-to-folder dialog and the in-lesson picker. Kinds: 1 error book, 2 video,
// 3 PPT; any other kind is ignored. GUI thread only.
class CourseWareInfoManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static CourseWareInfoManager& GetInstance();

  CourseWareInfoManager();
  ~CourseWareInfoManager() override;

  void GetFolders(int type, int courseware_form_type, int folder_id, int increase_model,
                  int last_folder_id, int count);
  void GetFiles(int type, int courseware_form_type, int folder_id, int increase_model,
                int last_file_id, int count);
  void NewFolder(int type, const std::u16string& name);
  void DeleteFolder(int type, int64_t folder_id);
  void DeleteFile(int type, int64_t folder_id, int64_t file_id);
  void MoveFilesToFolder(int type, int64_t origin_folder_id, int64_t target_folder_id,
                         const std::vector<int64_t>& files_id);
  void RenameFile(int type, int64_t folder_id, int64_t file_id, const std::u16string& name);
  void RenameFolder(int type, int64_t folder_id, const std::u16string& name);

  using Model = BaseCoursewareContentInfo;
  // The file-deleted registration; the others are named by what they hear,
  // since several callbacks share one signature.
  ObserverRemover RegisterCallback(int type, const Model::DeleteFileCallback& callback);
  ObserverRemover RegisterDeleteFolderCallback(int type,
                                               const Model::DeleteFolderCallback& callback);
  ObserverRemover RegisterGetErrorBooksCallback(const Model::GetErrorBooksCallback& callback);
  ObserverRemover RegisterGetFoldersCallback(int type, const Model::GetFoldersCallback& callback);
  ObserverRemover RegisterGetPPTsCallback(const Model::GetPPTsCallback& callback);
  ObserverRemover RegisterGetVideosCallback(const Model::GetVideosCallback& callback);
  ObserverRemover RegisterMoveFilesCallback(int type, const Model::MoveFilesCallback& callback);
  ObserverRemover RegisterNewFolderCallback(int type, const Model::NewFolderCallback& callback);
  ObserverRemover RegisterRenameFileCallback(int type, const Model::RenameFileCallback& callback);
  ObserverRemover RegisterRenameFolderCallback(int type,
                                               const Model::RenameFolderCallback& callback);

  // The model of a kind, or null.
  Model* ModelOf(int type) const;

private:
  CoursewarePPTContentInfo* ppt_model_ = nullptr;
  CoursewareErrorBookContentInfo* error_book_model_ = nullptr;
  CoursewareVideoContentInfo* video_model_ = nullptr;
};
