/*
 * Keeps page pictures of converted documents in a local folder and tracks uploads that are sent
 * for conversion. A page request is answered from disk if possible, else it joins a running
 * download of the same page or starts one, and OnDownloadPage moves the result into the cache and
 * answers all who waited. An upload gets a key from UploadDoc, under which the caller then sets
 * its callbacks and the SDK's progress and result are matched. The maps for both are shared
 * between threads and guarded by one mutex, which is released before the SDK or a callback is
 * called.
 */
#include "im/service/manager/doc_manager.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <json/value.h>

#include "foundation/im_tools.h"
#include "foundation/path_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

namespace {

// The SDK's list call takes one more argument than Sdk::get_info_list, so a lambda supplies it;
// the other three members bind directly.
DocManager::Sdk ImSdk() {
  DocManager::Sdk sdk;
  sdk.get_info_list = [](const std::string& id, int limit,
                         const nim::DocTrans::DocInfosCallback& callback) {
    nim::DocTrans::GetInfoList(id, limit, "", callback);
  };
  sdk.get_page_url = &nim::DocTrans::GetPageUrl;
  sdk.download = &nim::NOS::DownloadResource;
  sdk.upload = &nim::NOS::UploadResourceEx;
  return sdk;
}

QString ToQt(const std::u16string& path) { return QString::fromStdU16String(path); }

bool Exists(const std::u16string& path) { return QFile::exists(ToQt(path)); }

// The null result marks a picture type without a cache file name. Such pages can still be
// downloaded, but they stay where the SDK put them.
const char16_t* PageExtension(int pic_type) {
  switch (pic_type) {
    case nim::kDocTransPicJpg:
      return u".jpg";
    case nim::kDocTransPicPng:
      return u".png";
    default:
      return nullptr;
  }
}

// How many pages of the document may be walked.
int BoundedPages(const nim::DocTransInfo& info) {
  // A count outside the range gives 0 and is not cut to the limit: 200 stays 200, but 201 becomes
  // 0 and the page loops do nothing.
  return info.page_num > 0 && info.page_num <= DocManager::kMaxPages ? info.page_num : 0;
}

}  // namespace

DocManager* DocManager::GetInstance() {
  static DocManager manager;
  return &manager;
}

DocManager::DocManager() : sdk_(ImSdk()) {}

void DocManager::SetSdk(Sdk sdk) {
  // Empty members fall back to the SDK's calls, not to those set earlier, so each call replaces
  // the whole set. The mutex does not cover sdk_, so call this before other threads use the
  // manager.
  const Sdk standard = ImSdk();
  sdk_.get_info_list = sdk.get_info_list ? sdk.get_info_list : standard.get_info_list;
  sdk_.get_page_url = sdk.get_page_url ? sdk.get_page_url : standard.get_page_url;
  sdk_.download = sdk.download ? sdk.download : standard.download;
  sdk_.upload = sdk.upload ? sdk.upload : standard.upload;
}

ObserverRemover DocManager::RegNotifyCb(const NotifyCallback& callback) {
  return notify_observers_.Add(callback);
}

ObserverRemover DocManager::RegInfoListCb(const InfoListCallback& callback) {
  return list_observers_.Add(callback);
}

ObserverRemover DocManager::RegDocInfoCb(const DocInfoCallback& callback) {
  return doc_observers_.Add(callback);
}

void DocManager::OnDocTransNotify(int code, const nim::DocTransInfo& info) {
  notify_observers_.Notify(code, info);
}

void DocManager::GetInfoList(const std::string& id) {
  sdk_.get_info_list(
      id, kInfoListLimit,
      ToWeakCallback([this](int code, int count, const std::vector<nim::DocTransInfo>& infos) {
        OnGetInfoList(code, count, infos);
      }));
}

// Observers hear only of success, even with an empty list; a failed request ends here without
// notice. OnDocTransNotify, by contrast, passes every code on.
void DocManager::OnGetInfoList(int code, int count, const std::vector<nim::DocTransInfo>& infos) {
  if (code == nim::kNIMResSuccess) {
    list_observers_.Notify(count, infos);
  }
}

bool DocManager::NotifyDocInfo(const nim::DocTransInfo& info) {
  // Read before notifying, because an observer may remove itself while it is being called.
  const bool heard = !doc_observers_.Empty();
  doc_observers_.Notify(info);
  return heard;
}

std::u16string DocManager::DocFolder(const std::string& doc_id) {
  if (!IsPlainFileName(doc_id)) {
    return u"";
  }
  const std::u16string root = GetImLocalAppDataDir();
  if (root.empty()) {
    return u"";
  }
  // The root is joined without adding a separator, so it has to end with one.
  return root + u"doc_trans/" + QString::fromStdString(doc_id).toStdU16String() + u"/";
}

std::string DocManager::PageKey(int page, int quality, const std::string& doc_id) {
  // The numbers come first so that an id with underscores cannot blur the parts: page 3, quality 1
  // and id "a_b" give "3_1_a_b".
  return std::to_string(page) + "_" + std::to_string(quality) + "_" + doc_id;
}

std::u16string DocManager::PageFile(const std::u16string& folder, const nim::DocTransInfo& info,
                                    int page, int quality) {
  const char16_t* extension = PageExtension(info.pic_type);
  if (folder.empty() || extension == nullptr) {
    return u"";
  }
  // Quality 2, page 7 as PNG gives "2-7.png", so several qualities of a document share its folder.
  return folder + QString("%1-%2").arg(quality).arg(page).toStdU16String() + extension;
}

std::u16string DocManager::GetPagePath(const nim::DocTransInfo& info, int page, int quality) {
  const std::u16string folder = DocFolder(info.id);
  const std::u16string path = PageFile(folder, info, page, quality);
  // Asking for a path creates the folder. The check and delete methods call PageFile directly and
  // so leave the disk as it is.
  if (!path.empty()) {
    QDir().mkpath(ToQt(folder));
  }
  return path;
}

bool DocManager::DownloadPage(const nim::DocTransInfo& info, int page, int quality,
                              const DownloadCallback& callback) {
  if (!callback) {
    return false;
  }
  const std::u16string page_path = GetPagePath(info, page, quality);
  // The cache is tried before state and URL are checked, so a stored page is served even when the
  // document could not be fetched now. The answer is posted to the thread on which downloads are
  // answered too.
  if (!page_path.empty() && Exists(page_path)) {
    const std::string path = ToQt(page_path).toStdString();
    PostTask(kThreadUiHelper, [callback, path] { callback(200, path, "", ""); });
    return true;
  }
  const std::string key = PageKey(page, quality, info.id);
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto pending = pending_pages_.find(key);
    if (pending != pending_pages_.end()) {
      pending->second.push_back(callback);
      return true;
    }
  }
  // With page_num 10, pages 0 and 11 are refused. These checks come after the search for a running
  // download, which a caller may join without them.
  if (!IsPlainFileName(info.id) || info.url_prefix.empty() || info.state != kStateReady ||
      page < 1 || page > info.page_num) {
    return false;
  }
  const std::string url = sdk_.get_page_url(info.url_prefix, info.pic_type, quality, page);
  if (url.empty()) {
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The lock was released while the URL was built, so two threads can both get here for one
    // page. The list decides: the first finds size 1 and downloads, the second finds size 2 and
    // only waits.
    auto& waiting = pending_pages_[key];
    waiting.push_back(callback);
    if (waiting.size() > 1) {
      return true;  // another thread started the same page meanwhile
    }
  }
  sdk_.download(url, ToWeakCallback([this, key, page_path](int code, const std::string& file_path,
                                                           const std::string& call_id,
                                                           const std::string& res_id) {
                  OnDownloadPage(key, page_path, code, file_path, call_id, res_id);
                }));
  return true;
}

void DocManager::OnDownloadPage(const std::string& page_key, const std::u16string& page_path,
                                int code, const std::string& file_path, const std::string& call_id,
                                const std::string& res_id) {
  std::string path = file_path;
  if (code == nim::kNIMResSuccess && !page_path.empty()) {
    const QString downloaded = QString::fromStdString(file_path);
    // QFile::copy does not overwrite, so an old file must go first. If the copy fails, path still
    // names the SDK's file, which is then kept.
    QFile::remove(ToQt(page_path));
    if (QFile::copy(downloaded, ToQt(page_path))) {
      QFile::remove(downloaded);
      path = ToQt(page_path).toStdString();
    }
  }
  std::vector<DownloadCallback> waiting;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto pending = pending_pages_.find(page_key);
    if (pending == pending_pages_.end()) {
      return;
    }
    // The entry is removed whether the download worked or not, so a later request can try again.
    // After a successful copy the file is already in place by now, and such a request finds it.
    waiting = std::move(pending->second);
    pending_pages_.erase(pending);
  }
  for (const DownloadCallback& callback : waiting) {
    PostTask(kThreadUiHelper,
             [callback, code, path, call_id, res_id] { callback(code, path, call_id, res_id); });
  }
}

void DocManager::CheckPagesCached(const nim::DocTransInfo& info, int quality, int page,
                                  const CachedCallback& callback) {
  if (!callback) {
    return;
  }
  if (info.id.empty() || info.page_num == 0) {
    PostTask(kThreadUiHelper, [callback] { callback(false, 0); });
    return;
  }
  PostTask(kThreadUiHelper, ToWeakCallback([info, quality, page, callback] {
             const std::u16string folder = DocFolder(info.id);
             bool all = false;
             int count = 0;
             if (!folder.empty() && Exists(folder) && PageExtension(info.pic_type) != nullptr) {
               // With 12 pages and 9 files the answer is false and 9; for a single stored page it
               // is true and 1.
               if (page <= 0) {
                 const int pages = BoundedPages(info);
                 for (int i = 1; i <= pages; ++i) {
                   count += Exists(PageFile(folder, info, i, quality)) ? 1 : 0;
                 }
                 // Without the test for pages above 0, a count that BoundedPages rejects would
                 // compare 0 with 0 and report a complete cache.
                 all = pages > 0 && count == pages;
               } else if (Exists(PageFile(folder, info, page, quality))) {
                 all = true;
                 count = 1;
               }
             }
             PostTask(kThreadUiHelper, [callback, all, count] { callback(all, count); });
           }));
}

void DocManager::DeleteDocCache(const nim::DocTransInfo& info, int quality) {
  PostTask(kThreadUiHelper, ToWeakCallback([info, quality] {
             const std::u16string folder = DocFolder(info.id);
             if (folder.empty() || !Exists(folder) || PageExtension(info.pic_type) == nullptr) {
               return;
             }
             // Removes the pages of the given quality only. Files of another quality remain, and
             // then the folder does too.
             for (int i = 1, pages = BoundedPages(info); i <= pages; ++i) {
               QFile::remove(ToQt(PageFile(folder, info, i, quality)));
             }
             QDir().rmdir(ToQt(folder));  // only when nothing else is left in it
           }));
}

std::string DocManager::UploadDoc(const std::string& task_id, const std::string& local_file,
                                  const std::string& name, int source_type) {
  Json::Value extension(Json::objectValue);
  extension["upload_type"] = 1;
  extension["name"] = name;
  extension["source_type"] = source_type;
  extension["pic_type"] = nim::kDocTransPicJpg;
  extension["doc_trans_ext"] = "";
  extension["continue_trans"] = true;
  extension["task_id"] = task_id;
  const std::string key = GenerateUuid();
  {
    // The key is recorded before the upload starts, so that a result arriving at once finds it. A
    // task id used again points to the newer key.
    std::lock_guard<std::mutex> guard(lock_);
    uploading_.insert(key);
    if (!task_id.empty()) {
      task_uploads_[task_id] = key;
    }
  }
  sdk_.upload(local_file, nim::WriteJson(extension),
              ToWeakCallback([this, key](int code, const nim::UploadMediaResult& result) {
                OnUploadResult(key, code, result);
              }),
              ToWeakCallback([this, key](int64_t transferred, int64_t total,
                                         const nim::ProgressData& progress) {
                OnUploadProgress(key, transferred, total, progress);
              }));
  return key;
}

bool DocManager::SetUploadCallbacks(const std::string& upload_key,
                                    const UploadResultCallback& result,
                                    const UploadProgressCallback& progress) {
  std::lock_guard<std::mutex> guard(lock_);
  // Callbacks are accepted only while the upload runs; false means the key is unknown or its
  // result has already come. A second call replaces the first pair.
  if (uploading_.count(upload_key) == 0) {
    return false;
  }
  upload_callbacks_[upload_key] = {result, progress};
  return true;
}

std::string DocManager::GetUploadKey(const std::string& task_id) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = task_uploads_.find(task_id);
  return found != task_uploads_.end() ? found->second : "";
}

void DocManager::OnUploadProgress(const std::string& key, int64_t transferred, int64_t total,
                                  const nim::ProgressData& progress) {
  UploadProgressCallback callback;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = upload_callbacks_.find(key);
    if (found == upload_callbacks_.end()) {
      return;
    }
    // The report at 0 bytes links the resource id to the key, so GetUploadKey finds the upload by
    // that id as well.
    if (transferred == 0 && !progress.res_id.empty()) {
      task_uploads_[progress.res_id] = key;
    }
    // Copied under the lock but called after it, since the mutex is not recursive and the callback
    // may call GetUploadKey or SetUploadCallbacks.
    callback = found->second.second;
  }
  if (callback) {
    callback(transferred, total, progress);
  }
}

void DocManager::OnUploadResult(const std::string& key, int code,
                                const nim::UploadMediaResult& result) {
  UploadResultCallback callback;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = upload_callbacks_.find(key);
    if (found != upload_callbacks_.end()) {
      callback = found->second.first;
      upload_callbacks_.erase(found);
    }
    // From here on SetUploadCallbacks refuses this key.
    uploading_.erase(key);
    for (auto task = task_uploads_.begin(); task != task_uploads_.end(); ++task) {
      if (task->second == key) {
        task_uploads_.erase(task);
        break;
      }
    }
  }
  if (callback) {
    callback(code, result);
  }
}

}  // namespace nim_comp
