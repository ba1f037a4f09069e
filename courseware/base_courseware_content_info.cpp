/*
 * Manages the folders of one kind of courseware, chosen by type_, and tells registered observers
 * about changes to folders and files. An operation sends a request, the reply is emitted as a
 * signal, and the slot connected to it updates the held data and notifies the observers. The root
 * folders are held in folders_, whose size doubles as the offset of the next page, so insertions
 * and deletions must be mirrored there. loading_folders_ admits one folder page at a time, and
 * DeliverFolders must end each load to release it.
 */
#include "courseware/base_courseware_content_info.h"

#include <QMetaType>

#include "courseware/api/courseware_api.h"
#include "courseware/courseware_notices.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"

namespace {

// The names the signals are written with, for their queued delivery.
void RegisterSignalTypes() {
  // A queued Qt connection copies its arguments and finds their types by name; an unregistered
  // type would make Qt drop the call with a warning. The local static runs the registration once,
  // however many objects are built.
  static const bool registered = [] {
    qRegisterMetaType<std::u16string>("std::u16string");
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<std::vector<int64_t>>("std::vector<int64_t>");
    qRegisterMetaType<DirInfoVec>("DirInfoVec");
    qRegisterMetaType<H5DocItemInfoVec>("H5DocItemInfoVec");
    qRegisterMetaType<ErrorSubjectItemVector>("ErrorSubjectItemVector");
    qRegisterMetaType<VideoItemInfoVec>("VideoItemInfoVec");
    return true;
  }();
  (void)registered;
}

// The notice hook may be unset, in which case the text is dropped.
void ShowMessage(const std::u16string& text) {
  const auto& message = GetCoursewareNotices().message;
  if (message) {
    message(text);
  }
}

}  // namespace

// The object listens to its own signals. No connection type is given, so a signal emitted on
// another thread is queued to the thread this object lives in, and the slots change folders_ there
// and not on the reply's thread.
BaseCoursewareContentInfo::BaseCoursewareContentInfo(int type) : type_(type) {
  RegisterSignalTypes();
  connect(this, &BaseCoursewareContentInfo::SignalNewFolder, this,
          &BaseCoursewareContentInfo::SlotNewFolder);
  connect(this, &BaseCoursewareContentInfo::SignalDeleteFolder, this,
          &BaseCoursewareContentInfo::SlotDeleteFolder);
  connect(this, &BaseCoursewareContentInfo::SignalGetFolders, this,
          &BaseCoursewareContentInfo::SlotGetFolders);
  connect(this, &BaseCoursewareContentInfo::SignalMoveFilesToFolder, this,
          &BaseCoursewareContentInfo::SlotMoveFilesToFolder);
  connect(this, &BaseCoursewareContentInfo::SignalRenameFile, this,
          &BaseCoursewareContentInfo::SlotRenameFile);
  connect(this, &BaseCoursewareContentInfo::SignalRenameFolder, this,
          &BaseCoursewareContentInfo::SlotRenameFolder);
  connect(this, &BaseCoursewareContentInfo::SignalDeleteFile, this,
          &BaseCoursewareContentInfo::SlotDeleteFile);
}

BaseCoursewareContentInfo::~BaseCoursewareContentInfo() = default;

ObserverRemover BaseCoursewareContentInfo::RegisterNewFolderCallback(
    const NewFolderCallback& callback) {
  return new_folder_callbacks_.Add(callback);
}

ObserverRemover BaseCoursewareContentInfo::RegisterDeleteFolderCallback(
    const DeleteFolderCallback& callback) {
  return delete_folder_callbacks_.Add(callback);
}

ObserverRemover BaseCoursewareContentInfo::RegisterGetFoldersCallback(
    const GetFoldersCallback& callback) {
  return get_folders_callbacks_.Add(callback);
}

// The base keeps no observers for file pages: this and the next two functions ignore the callback
// and return a remover that does nothing, so callers can still run it.
ObserverRemover BaseCoursewareContentInfo::RegisterGetVideosCallback(const GetVideosCallback&) {
  return [] {};
}

ObserverRemover BaseCoursewareContentInfo::RegisterGetPPTsCallback(const GetPPTsCallback&) {
  return [] {};
}

ObserverRemover BaseCoursewareContentInfo::RegisterGetErrorBooksCallback(
    const GetErrorBooksCallback&) {
  return [] {};
}

ObserverRemover BaseCoursewareContentInfo::RegisterMoveFilesCallback(
    const MoveFilesCallback& callback) {
  return move_files_callbacks_.Add(callback);
}

ObserverRemover BaseCoursewareContentInfo::RegisterRenameFolderCallback(
    const RenameFolderCallback& callback) {
  return rename_folder_callbacks_.Add(callback);
}

ObserverRemover BaseCoursewareContentInfo::RegisterRenameFileCallback(
    const RenameFileCallback& callback) {
  return rename_file_callbacks_.Add(callback);
}

ObserverRemover BaseCoursewareContentInfo::RegisterDeleteFileCallback(
    const DeleteFileCallback& callback) {
  return delete_file_callbacks_.Add(callback);
}

// The parent is fixed at 0, so new folders are made at the root. The reply carries only a code,
// and SlotNewFolder fetches the folder itself.
void BaseCoursewareContentInfo::NewFolder(const std::u16string& name) {
  ApiNewFolder(type_, 0, UTF16ToUTF8(name), Weak([this](int code, const std::u16string& msg) {
                 emit SignalNewFolder(code, msg);
               }));
}

void BaseCoursewareContentInfo::DeleteFolder(int folder_id) {
  // The id is captured because the reply does not repeat it and the slot needs it to find the
  // folder.
  ApiDeleteFolder(folder_id, Weak([this, folder_id](int code, const std::u16string& msg) {
                    emit SignalDeleteFolder(code, msg, folder_id);
                  }));
}

void BaseCoursewareContentInfo::GetFolders(int courseware_form_type, int folder_id,
                                           int increase_model, int last_folder_id, int count) {
  const PageRequest page{courseware_form_type, folder_id, increase_model, last_folder_id, count};
  // Folders are held only for the root, so any other folder is answered at once with an empty list
  // and no request.
  if (folder_id != 0) {
    DeliverFolders(page, {});
    return;
  }
  // A call made during a load is dropped without notifying anyone; the observers hear only of the
  // running one.
  if (loading_folders_) {
    return;
  }
  loading_folders_ = true;
  // Model 1 starts over: with nothing held, the next request uses offset 0.
  if (increase_model == 1) {
    folders_.clear();
  }
  const int held = FolderCount();
  if (last_folder_id == -1) {
    // Answers from memory when enough is held. With 30 held and a count of 20, the first 20 are
    // delivered; with 5 held, a page is requested from offset 5 and its slot delivers all that is
    // held by then. A negative count is treated as 0, so the end of the range cannot precede its
    // begin.
    if (held >= count) {
      DeliverFolders(page,
                     std::vector<DirInfo>(folders_.begin(), folders_.begin() + std::max(count, 0)));
    } else {
      RequestFolderPage(page, held, -1);
    }
    return;
  }
  for (int i = 0; i < held; ++i) {
    if (folders_[i].id != static_cast<int64_t>(last_folder_id)) {
      continue;
    }
    // i is the last folder shown, so held - i - 1 folders follow it. With 31 held, i = 9 and a
    // count of 20, 22 > 20 holds and folders 10 to 29 are delivered. With 29 held, 20 > 20 fails
    // and a page is requested from offset 29, although 19 folders follow.
    if (held - i > count) {
      const int to = std::min(held, i + 1 + std::max(count, 0));
      DeliverFolders(page, std::vector<DirInfo>(folders_.begin() + i + 1, folders_.begin() + to));
    } else {
      RequestFolderPage(page, held, i);
    }
    return;
  }
  // The last folder shown is not held: nothing follows it, and the flag must
  // not stay set or every later page of the kind would be dropped.
  DeliverFolders(page, {});
}

// The index is the position of the last folder shown, or -1 for none. It goes through the signal
// unchanged, so that the slot knows where the delivery starts.
void BaseCoursewareContentInfo::RequestFolderPage(const PageRequest& page, int offset, int index) {
  ApiGetFolderList(type_, page.folder_id, offset, kFolderPageSize,
                   Weak<FolderListCallback>([this, page, index](
                                                int code, const std::u16string& msg,
                                                const std::vector<DirInfo>& folders) {
                     emit SignalGetFolders(code, msg, page.folder_id, folders, page.increase_model,
                                           page.courseware_form_type, index);
                   }));
}

void BaseCoursewareContentInfo::DeliverFolders(const PageRequest& page,
                                               std::vector<DirInfo> folders, bool failed) {
  // Cleared before notifying, so that an observer may ask for the next page from within its
  // callback without being dropped.
  loading_folders_ = false;
  get_folders_callbacks_.Notify(CoursewareGetFoldersCbInfo{
      page.folder_id, std::move(folders), page.increase_model, page.courseware_form_type, failed});
}

void BaseCoursewareContentInfo::SlotGetFolders(int code, std::u16string msg, int folder_id,
                                               DirInfoVec vec_folders, int increase_model,
                                               int courseware_form_type, int index) {
  // A failure does not end the slot here: the delivery below still has to run, to clear the
  // loading flag and pass the failure to the observers.
  if (code != 0) {
    ShowMessage(msg);
  }
  // Model 2 marks the folder fetched after a creation. It goes in at the given index, which
  // SlotNewFolder sets to 0, and is announced as new. No page load is finished by this, so
  // loading_folders_ is left alone.
  if (increase_model == 2 && !vec_folders.empty()) {
    const size_t at = std::min(folders_.size(), static_cast<size_t>(std::max(index, 0)));
    folders_.insert(folders_.begin() + at, vec_folders.begin(), vec_folders.end());
    new_folder_callbacks_.Notify(NewFolderCbInfo{folder_id, vec_folders.front()});
    return;
  }
  folders_.insert(folders_.end(), vec_folders.begin(), vec_folders.end());
  // Delivery starts after the last folder shown: index 9 gives 10, and -1 gives 0, the whole list.
  // The cap at the size matters when folders were deleted while the request was under way.
  const size_t from =
      index == -1 ? 0 : std::min(folders_.size(), static_cast<size_t>(std::max(index + 1, 0)));
  // The -1 and 0 only fill the page's last folder and count, which DeliverFolders does not read.
  DeliverFolders({courseware_form_type, folder_id, increase_model, -1, 0},
                 std::vector<DirInfo>(folders_.begin() + from, folders_.end()), code != 0);
}

void BaseCoursewareContentInfo::SlotNewFolder(int code, std::u16string msg) {
  // A repeated name gets a text of its own in place of the service's message.
  if (code == kNameRepeats) {
    ShowMessage(GetLiteralTextW("name_repeats_change"));
    return;
  }
  if (code != 0) {
    ShowMessage(msg);
    return;
  }
  // Asks for one row from offset 0 of the root and treats it as the new folder. The trailing 2 and
  // 0 in the signal make SlotGetFolders insert it at the front.
  ApiGetFolderList(type_, 0, 0, 1,
                   Weak<FolderListCallback>([this](int reply_code, const std::u16string& reply_msg,
                                                   const std::vector<DirInfo>& folders) {
                     emit SignalGetFolders(reply_code, reply_msg, 0, folders, 2, 3, 0);
                   }));
}

void BaseCoursewareContentInfo::SlotDeleteFolder(int code, std::u16string msg, int folder_id) {
  // This code has its own notice, and the folder stays in the list.
  if (code == kFolderNotEmpty) {
    const auto& folder_not_empty = GetCoursewareNotices().folder_not_empty;
    if (folder_not_empty) {
      folder_not_empty();
    }
    return;
  }
  if (code != 0) {
    ShowMessage(msg);
    return;
  }
  // Removing the folder also keeps the next offset right: after 30 held become 29, the service's
  // next row is at 29 too. The loop must stop after erase, which invalidates the iterator.
  for (auto it = folders_.begin(); it != folders_.end(); ++it) {
    if (it->id == static_cast<int64_t>(folder_id)) {
      folders_.erase(it);
      break;
    }
  }
  DropCachedFolder(folder_id);
  delete_folder_callbacks_.Notify(folder_id);
}

void BaseCoursewareContentInfo::RenameFolder(int64_t folder_id, const std::u16string& folder_name) {
  ApiRenameFolder(folder_id, UTF16ToUTF8(folder_name),
                  Weak([this, folder_id, folder_name](int code, const std::u16string& msg) {
                    emit SignalRenameFolder(code, msg, folder_id, folder_name);
                  }));
}

void BaseCoursewareContentInfo::SlotRenameFolder(int code, std::u16string msg, int64_t folder_id,
                                                 std::u16string folder_name) {
  if (code != 0) {
    ShowMessage(msg);
    return;
  }
  // Only the held name changes, the position stays. Observers are told even when the folder is not
  // held.
  for (DirInfo& folder : folders_) {
    if (folder.id == folder_id) {
      folder.folder_name = folder_name;
      break;
    }
  }
  rename_folder_callbacks_.Notify(static_cast<int>(folder_id), folder_name);
}

void BaseCoursewareContentInfo::MoveFilesToFolder(int64_t origin_folder_id,
                                                  int64_t target_folder_id,
                                                  const std::vector<int64_t>& files_id) {
  // One reply serves all three branches. It keeps copies of the ids, because the slot needs them
  // after this call has returned.
  auto reply = Weak(
      [this, origin_folder_id, target_folder_id, files_id](int code, const std::u16string& msg) {
        emit SignalMoveFilesToFolder(code, msg, origin_folder_id, target_folder_id, files_id);
      });
  // Type 1 means error books and 2 videos; any other value is handled as decks.
  switch (type_) {
    case 1:
      ApiMoveErrorBooks(target_folder_id, files_id, reply);
      break;
    case 2:
      ApiMoveVideos(target_folder_id, files_id, reply);
      break;
    default:
      ApiMovePPTs(target_folder_id, files_id, reply);
      break;
  }
}

void BaseCoursewareContentInfo::SlotMoveFilesToFolder(int code, std::u16string msg,
                                                      int64_t origin_folder_id,
                                                      int64_t target_folder_id,
                                                      std::vector<int64_t> files_id) {
  if (code != 0) {
    ShowMessage(msg);
    return;
  }
  // Files leave the cache of the origin folder only after the service has agreed. The target's
  // cache is not touched here; observers receive both folder ids.
  for (const int64_t file_id : files_id) {
    RemoveCachedFile(static_cast<int>(origin_folder_id), file_id);
  }
  move_files_callbacks_.Notify(origin_folder_id, target_folder_id, files_id);
}

void BaseCoursewareContentInfo::SlotRenameFile(int code, std::u16string msg, int64_t folder_id,
                                               int file_id, std::u16string file_name) {
  if (code != 0) {
    ShowMessage(msg);
    LOG_LINE(LV_ERR, u"Rename Courseware Item Failed: {0},msg: {1}").AppendInt64(code).Append(msg);
    return;
  }
  // The cached name is changed before the observers run, so one that reads the cache sees the new
  // name.
  UpdateCachedFileName(folder_id, file_id, file_name);
  rename_file_callbacks_.Notify(file_id, file_name);
}

void BaseCoursewareContentInfo::SlotDeleteFile(int code, std::u16string msg, int64_t folder_id,
                                               int64_t file_id) {
  if (code != 0) {
    ShowMessage(msg);
    return;
  }
  // Here the observers come first, while the file has not yet been removed from the cache; the
  // move slot does it the other way round.
  delete_file_callbacks_.Notify(file_id);
  RemoveCachedFile(static_cast<int>(folder_id), file_id);
}

void BaseCoursewareContentInfo::GetFiles(int courseware_form_type, int folder_id,
                                         int increase_model, int last_file_id, int count) {
  // Model 1 starts over, so the cache must be emptied before the page is looked up, or old files
  // could answer it.
  if (increase_model == 1) {
    ClearFileCache();
  }
  GetFilesPage({courseware_form_type, folder_id, increase_model, last_file_id, count});
}

// The pattern takes the code as {0} and the message as {1}, in the order they are appended. The
// same message is then shown to the user.
void BaseCoursewareContentInfo::ReportListFailure(const char16_t* pattern, int code,
                                                  const std::u16string& msg) const {
  LOG_LINE(LV_ERR, pattern).AppendInt64(code).Append(msg);
  ShowMessage(msg);
}
