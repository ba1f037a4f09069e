/*
 * Owns the three courseware models and routes each call to the one its kind number selects.
 * Requests and most registrations look the model up with ModelOf; an unknown kind makes a request
 * do nothing and a registration return a remover without effect. The three file-list registrations
 * take no kind, because the callback's type already fixes the model. Answers do not pass through
 * here: they go from the model straight to the registered callbacks.
 */
#include "courseware/courseware_info_manager.h"

#include "courseware/courseware_error_book_content_info.h"
#include "courseware/courseware_notices.h"
#include "courseware/courseware_ppt_content_info.h"
#include "courseware/courseware_video_content_info.h"
#include "foundation/literal_text.h"

namespace {

// A registration for a kind without a model removes nothing.
ObserverRemover NoRemoval() {
  // Still a callable, so a caller can run it without knowing whether the kind had a model.
  return [] {};
}

template <typename Callback>
ObserverRemover Register(BaseCoursewareContentInfo* model,
                         ObserverRemover (BaseCoursewareContentInfo::*add)(const Callback&),
                         const Callback& callback) {
  // Callback is deduced from both the member pointer and the argument, so a registration paired
  // with another std::function type does not compile.
  return model == nullptr ? NoRemoval() : (model->*add)(callback);
}

}  // namespace

CourseWareInfoManager& CourseWareInfoManager::GetInstance() {
  // Built on first use and destroyed at program exit. Views share caches and registrations only by
  // going through this one instance, as another manager would own models of its own.
  static CourseWareInfoManager instance;
  return instance;
}

CourseWareInfoManager::CourseWareInfoManager()
    : ppt_model_(new CoursewarePPTContentInfo()),
      error_book_model_(new CoursewareErrorBookContentInfo()),
      video_model_(new CoursewareVideoContentInfo()) {}

CourseWareInfoManager::~CourseWareInfoManager() {
  // Each pointer is cleared after its delete, so ModelOf would give null rather than a dead model
  // if it were called while the others are being destroyed.
  delete error_book_model_;
  error_book_model_ = nullptr;
  delete video_model_;
  video_model_ = nullptr;
  delete ppt_model_;
  ppt_model_ = nullptr;
}

// The numbers have to agree with the type each model passes to its base, as the error book model
// does with 1. Converting to the base pointer needs the full class definitions, hence the model
// headers included above.
BaseCoursewareContentInfo* CourseWareInfoManager::ModelOf(int type) const {
  switch (type) {
    case 1:
      return error_book_model_;
    case 2:
      return video_model_;
    case 3:
      return ppt_model_;
    default:
      return nullptr;
  }
}

void CourseWareInfoManager::GetFolders(int type, int courseware_form_type, int folder_id,
                                       int increase_model, int last_folder_id, int count) {
  if (Model* model = ModelOf(type)) {
    model->GetFolders(courseware_form_type, folder_id, increase_model, last_folder_id, count);
  }
}

void CourseWareInfoManager::GetFiles(int type, int courseware_form_type, int folder_id,
                                     int increase_model, int last_file_id, int count) {
  if (Model* model = ModelOf(type)) {
    model->GetFiles(courseware_form_type, folder_id, increase_model, last_file_id, count);
  }
}

void CourseWareInfoManager::NewFolder(int type, const std::u16string& name) {
  Model* model = ModelOf(type);
  // Checked before the name, so an unknown kind stays silent even when the name is empty.
  if (model == nullptr) {
    return;
  }
  // Only a zero-length name is refused here; one made of spaces goes on to the model.
  if (name.empty()) {
    GetCoursewareNotices().message(GetLiteralTextW("folder_name_cannot_be_empty"));
    return;
  }
  model->NewFolder(name);
}

void CourseWareInfoManager::DeleteFolder(int type, int64_t folder_id) {
  Model* model = ModelOf(type);
  // Folder 0 is refused with no notice and no callback. The test is on the 64-bit id, before the
  // narrowing to int.
  if (model != nullptr && folder_id != 0) {
    model->DeleteFolder(static_cast<int>(folder_id));
  }
}

void CourseWareInfoManager::DeleteFile(int type, int64_t folder_id, int64_t file_id) {
  if (Model* model = ModelOf(type)) {
    model->DeleteFile(folder_id, file_id);
  }
}

void CourseWareInfoManager::MoveFilesToFolder(int type, int64_t origin_folder_id,
                                              int64_t target_folder_id,
                                              const std::vector<int64_t>& files_id) {
  if (Model* model = ModelOf(type)) {
    model->MoveFilesToFolder(origin_folder_id, target_folder_id, files_id);
  }
}

void CourseWareInfoManager::RenameFile(int type, int64_t folder_id, int64_t file_id,
                                       const std::u16string& name) {
  if (Model* model = ModelOf(type)) {
    // The model's RenameFile takes int, so both ids have to fit an int to still name the same
    // folder and file.
    model->RenameFile(static_cast<int>(folder_id), static_cast<int>(file_id), name);
  }
}

void CourseWareInfoManager::RenameFolder(int type, int64_t folder_id, const std::u16string& name) {
  if (Model* model = ModelOf(type)) {
    model->RenameFolder(folder_id, name);
  }
}

ObserverRemover CourseWareInfoManager::RegisterCallback(int type,
                                                        const Model::DeleteFileCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterDeleteFileCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterDeleteFolderCallback(
    int type, const Model::DeleteFolderCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterDeleteFolderCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterGetErrorBooksCallback(
    const Model::GetErrorBooksCallback& callback) {
  return error_book_model_->RegisterGetErrorBooksCallback(callback);
}

ObserverRemover CourseWareInfoManager::RegisterGetFoldersCallback(
    int type, const Model::GetFoldersCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterGetFoldersCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterGetPPTsCallback(
    const Model::GetPPTsCallback& callback) {
  return ppt_model_->RegisterGetPPTsCallback(callback);
}

ObserverRemover CourseWareInfoManager::RegisterGetVideosCallback(
    const Model::GetVideosCallback& callback) {
  return video_model_->RegisterGetVideosCallback(callback);
}

ObserverRemover CourseWareInfoManager::RegisterMoveFilesCallback(
    int type, const Model::MoveFilesCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterMoveFilesCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterNewFolderCallback(
    int type, const Model::NewFolderCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterNewFolderCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterRenameFileCallback(
    int type, const Model::RenameFileCallback& callback) {
  // RenameFileCallback and RenameFolderCallback are the same std::function type, so swapping the
  // member pointers of these two registrations would still compile and subscribe the view to the
  // wrong event.
  return Register(ModelOf(type), &Model::RegisterRenameFileCallback, callback);
}

ObserverRemover CourseWareInfoManager::RegisterRenameFolderCallback(
    int type, const Model::RenameFolderCallback& callback) {
  return Register(ModelOf(type), &Model::RegisterRenameFolderCallback, callback);
}
