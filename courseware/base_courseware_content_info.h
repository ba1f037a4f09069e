/*
 * Holds the folder list of one courseware kind and leaves the files to derived models, since the
 * item type differs between kinds. A request becomes a service call whose callback, wrapped by
 * Weak, emits the signal for that operation; the signal carries the reply together with the
 * request's own arguments, so the slot of the same name knows which folder or file is meant. File
 * work goes through the protected pure virtual hooks, so paging, clearing and editing a cache can
 * be asked for here without knowing its item type.
 */
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "courseware/courseware_cb_infos.h"
#include "foundation/observer_list.h"
#include "foundation/queued_on_gui.h"
#include "foundation/records/dir_info.h"
#include "platform/nbase/weak_callback.h"

// One courseware kind's folders and files as far as loaded, shared by every view
// of the kind. Views ask for pages and changes and hear every answer through
// their registrations; service replies reach the model's slots on the GUI thread.
class BaseCoursewareContentInfo : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kFolderPageSize = 21;
  // CoursewareErrorBookContentInfo asks its service for this many files at a time, whatever count
  // the view gave.
  static constexpr int kFilePageSize = 24;
  // Service codes with their own texts.
  static constexpr int kNameRepeats = 3463;
  static constexpr int kFolderNotEmpty = 3465;

  using NewFolderCallback = std::function<void(const NewFolderCbInfo&)>;
  using MoveFilesCallback = std::function<void(int64_t origin_folder_id, int64_t target_folder_id,
                                               const std::vector<int64_t>& files_id)>;
  using RenameFileCallback = std::function<void(int file_id, const std::u16string& name)>;
  using RenameFolderCallback = std::function<void(int folder_id, const std::u16string& name)>;
  using GetFoldersCallback = std::function<void(const CoursewareGetFoldersCbInfo&)>;
  using DeleteFolderCallback = std::function<void(int folder_id)>;
  using DeleteFileCallback = std::function<void(int64_t file_id)>;
  using GetPPTsCallback = std::function<void(const CoursewareGetPPTsCbInfo&)>;
  using GetErrorBooksCallback = std::function<void(const CoursewareGetErrorBooksCbInfo&)>;
  using GetVideosCallback = std::function<void(const CoursewareGetVideosCbInfo&)>;

  // type is the number that CourseWareInfoManager::ModelOf maps to this model, and it stays fixed
  // for the model's life.
  explicit BaseCoursewareContentInfo(int type);
  ~BaseCoursewareContentInfo() override;

  int Type() const { return type_; }

  // Each registration returns the callable that takes it off again; a view has to keep it to be
  // able to stop listening.
  ObserverRemover RegisterNewFolderCallback(const NewFolderCallback& callback);
  ObserverRemover RegisterDeleteFolderCallback(const DeleteFolderCallback& callback);
  ObserverRemover RegisterGetFoldersCallback(const GetFoldersCallback& callback);
  // The file lists: only the model of the kind keeps them.
  virtual ObserverRemover RegisterGetVideosCallback(const GetVideosCallback& callback);
  virtual ObserverRemover RegisterGetPPTsCallback(const GetPPTsCallback& callback);
  // The callback type names the item type, so a kind overrides just the registration that fits its
  // own list; the error book model overrides this one.
  virtual ObserverRemover RegisterGetErrorBooksCallback(const GetErrorBooksCallback& callback);
  ObserverRemover RegisterMoveFilesCallback(const MoveFilesCallback& callback);
  ObserverRemover RegisterRenameFolderCallback(const RenameFolderCallback& callback);
  ObserverRemover RegisterRenameFileCallback(const RenameFileCallback& callback);
  ObserverRemover RegisterDeleteFileCallback(const DeleteFileCallback& callback);

  // CourseWareInfoManager::NewFolder turns an empty name away, with a notice, before calling this.
  void NewFolder(const std::u16string& name);
  void DeleteFolder(int folder_id);
  // increase_model: 1 reload, 0 next page, 2 the fetch after a new folder.
  void GetFolders(int courseware_form_type, int folder_id, int increase_model, int last_folder_id,
                  int count);
  void MoveFilesToFolder(int64_t origin_folder_id, int64_t target_folder_id,
                         const std::vector<int64_t>& files_id);
  // Pure because the service call depends on the kind. The ids are int here but int64_t in
  // DeleteFile, so the manager narrows them for this call and passes them whole for the other.
  virtual void RenameFile(int folder_id, int file_id, const std::u16string& file_name) = 0;
  void RenameFolder(int64_t folder_id, const std::u16string& folder_name);
  virtual void DeleteFile(int64_t folder_id, int64_t file_id) = 0;
  // A reload (increase_model 1) first empties the kind's cached files.
  void GetFiles(int courseware_form_type, int folder_id, int increase_model, int last_file_id,
                int count);

  // Hands out the live list, not a copy: an iterator or element reference kept across a later
  // change of the list may dangle.
  const std::vector<DirInfo>& Folders() const { return folders_; }
  int FolderCount() const { return static_cast<int>(folders_.size()); }
  virtual int CachedFileCount(int folder_id) const = 0;
  bool LoadingFolders() const { return loading_folders_; }

signals:
  void SignalNewFolder(int code, std::u16string msg);
  void SignalDeleteFolder(int code, std::u16string msg, int folder_id);
  void SignalGetFolders(int code, std::u16string msg, int folder_id, DirInfoVec vec_folders,
                        int increase_model, int courseware_form_type, int index = -1);
  void SignalMoveFilesToFolder(int code, std::u16string msg, int64_t origin_folder_id,
                               int64_t target_folder_id, std::vector<int64_t> files_id);
  void SignalRenameFile(int code, std::u16string msg, int folder_id, int file_id,
                        std::u16string file_name);
  void SignalRenameFolder(int code, std::u16string msg, int64_t folder_id,
                          std::u16string folder_name);
  void SignalDeleteFile(int code, std::u16string msg, int64_t folder_id, int64_t file_id);

protected:
  // One page request of a view, carried to its reply.
  struct PageRequest {
    int courseware_form_type = 0;
    int folder_id = 0;
    int increase_model = 0;
    // For the file cache, -1 asks for the list from its start; another value is the id of the last
    // file the view already shows.
    int last_id = -1;
    int count = 0;
  };

  // An accepted request has to end in a notification, even an empty one, because the view waits
  // for it. CoursewareKindModel drops a request that comes while another is running.
  virtual void GetFilesPage(const PageRequest& page) = 0;
  // Has to come before GetFilesPage on a reload: a folder that still holds count files would be
  // served from the cache and the service not asked.
  virtual void ClearFileCache() = 0;
  virtual void DropCachedFolder(int folder_id) = 0;
  virtual void RemoveCachedFile(int folder_id, int64_t file_id) = 0;
  virtual void UpdateCachedFileName(int64_t folder_id, int64_t file_id,
                                    const std::u16string& file_name) = 0;

  // A reply callback that runs on the GUI thread while the model lives; the plain
  // requests' signature unless another is named.
  template <typename Call = void(int, const std::u16string&), typename F>
  auto Weak(F&& callback) const {
    // Lambdas passed in capture this as a plain pointer, so a service callback has to go through
    // here; otherwise a reply arriving after the model's end would use a dead object.
    return WeakOnGui<Call>(*this, std::forward<F>(callback));
  }
  // A failed list reply: the log line and the service's message.
  void ReportListFailure(const char16_t* pattern, int code, const std::u16string& msg) const;

private slots:
  void SlotNewFolder(int code, std::u16string msg);
  void SlotDeleteFolder(int code, std::u16string msg, int folder_id);
  void SlotGetFolders(int code, std::u16string msg, int folder_id, DirInfoVec vec_folders,
                      int increase_model, int courseware_form_type, int index);
  void SlotMoveFilesToFolder(int code, std::u16string msg, int64_t origin_folder_id,
                             int64_t target_folder_id, std::vector<int64_t> files_id);
  void SlotRenameFile(int code, std::u16string msg, int64_t folder_id, int file_id,
                      std::u16string file_name);
  void SlotRenameFolder(int code, std::u16string msg, int64_t folder_id,
                        std::u16string folder_name);
  void SlotDeleteFile(int code, std::u16string msg, int64_t folder_id, int64_t file_id);

private:
  void RequestFolderPage(const PageRequest& page, int offset, int index);
  void DeliverFolders(const PageRequest& page, std::vector<DirInfo> folders, bool failed = false);

  const int type_;
  ObserverList<NewFolderCallback> new_folder_callbacks_;
  ObserverList<MoveFilesCallback> move_files_callbacks_;
  ObserverList<RenameFileCallback> rename_file_callbacks_;
  ObserverList<RenameFolderCallback> rename_folder_callbacks_;
  ObserverList<GetFoldersCallback> get_folders_callbacks_;
  ObserverList<DeleteFolderCallback> delete_folder_callbacks_;
  ObserverList<DeleteFileCallback> delete_file_callbacks_;
  // One flat list for the kind, unlike the files, which are cached per folder.
  std::vector<DirInfo> folders_;
  bool loading_folders_ = false;
};
