#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_doc_trans.h"
#include "platform/nim/nim_nos.h"

namespace nim_comp {

// Documents of the IM SDK's transcoding service: observers of its
// notifications and lists, uploads for conversion, and a local cache of page
// pictures, one download per page in flight. A document id only names a cache
// folder when it is a plain name; any other id has no cache.
class DocManager : public nbase::SupportWeakCallback {
public:
  using NotifyCallback = std::function<void(int code, const nim::DocTransInfo& info)>;
  using InfoListCallback =
      std::function<void(int count, const std::vector<nim::DocTransInfo>& infos)>;
  using DocInfoCallback = std::function<void(const nim::DocTransInfo& info)>;
  using DownloadCallback = nim::NOS::DownloadCallback;
  using UploadResultCallback = nim::NOS::UploadMediaExCallback;
  using UploadProgressCallback = nim::NOS::ProgressExCallback;
  using CachedCallback = std::function<void(bool all_cached, int count)>;

  // The SDK calls the manager makes; the IM SDK's own unless a test gives others.
  struct Sdk {
    std::function<void(const std::string& id, int limit, const nim::DocTrans::DocInfosCallback&)>
        get_info_list;
    std::function<std::string(const std::string& url_prefix, int pic_type, int quality, int page)>
        get_page_url;
    std::function<void(const std::string& url, const DownloadCallback&)> download;
    std::function<void(const std::string& local_file, const std::string& json_extension,
                       const UploadResultCallback&, const UploadProgressCallback&)>
        upload;
  };

  static constexpr int kInfoListLimit = 30;
  static constexpr int kStateReady = nim::kDocTransDone;
  // More pages than any document has; a larger count is not walked.
  static constexpr int kMaxPages = 200;

  static DocManager* GetInstance();
  // Empty members keep the IM SDK's calls.
  void SetSdk(Sdk sdk);

  ObserverRemover RegNotifyCb(const NotifyCallback& callback);
  ObserverRemover RegInfoListCb(const InfoListCallback& callback);
  ObserverRemover RegDocInfoCb(const DocInfoCallback& callback);
  void OnDocTransNotify(int code, const nim::DocTransInfo& info);
  void GetInfoList(const std::string& id);
  void OnGetInfoList(int code, int count, const std::vector<nim::DocTransInfo>& infos);
  // True when some observer heard it.
  bool NotifyDocInfo(const nim::DocTransInfo& info);

  // The page's cache file, its folders made; "" for a document without a cache.
  std::u16string GetPagePath(const nim::DocTransInfo& info, int page, int quality);
  // False, and no callback, for a page that is neither cached nor fetchable.
  bool DownloadPage(const nim::DocTransInfo& info, int page, int quality,
                    const DownloadCallback& callback);
  // Page 0 or below: whether every page is cached and how many are.
  void CheckPagesCached(const nim::DocTransInfo& info, int quality, int page,
                        const CachedCallback& callback);
  void DeleteDocCache(const nim::DocTransInfo& info, int quality);

  std::string UploadDoc(const std::string& task_id, const std::string& local_file,
                        const std::string& name, int source_type);
  bool SetUploadCallbacks(const std::string& upload_key, const UploadResultCallback& result,
                          const UploadProgressCallback& progress);
  std::string GetUploadKey(const std::string& task_id);

  // The document's cache folder, ending with "/"; "" when the id is not a plain name.
  static std::u16string DocFolder(const std::string& doc_id);
  static std::string PageKey(int page, int quality, const std::string& doc_id);

private:
  DocManager();
  static std::u16string PageFile(const std::u16string& folder, const nim::DocTransInfo& info,
                                 int page, int quality);
  void OnDownloadPage(const std::string& page_key, const std::u16string& page_path, int code,
                      const std::string& file_path, const std::string& call_id,
                      const std::string& res_id);
  void OnUploadProgress(const std::string& key, int64_t transferred, int64_t total,
                        const nim::ProgressData& progress);
  void OnUploadResult(const std::string& key, int code, const nim::UploadMediaResult& result);

  Sdk sdk_;
  ObserverList<NotifyCallback> notify_observers_;
  ObserverList<InfoListCallback> list_observers_;
  ObserverList<DocInfoCallback> doc_observers_;

  // Operations come from any thread, completions on the UI-helper thread.
  std::mutex lock_;
  std::map<std::string, std::pair<UploadResultCallback, UploadProgressCallback>> upload_callbacks_;
  std::set<std::string> uploading_;
  std::map<std::string, std::string> task_uploads_;
  std::map<std::string, std::vector<DownloadCallback>> pending_pages_;
};

}  // namespace nim_comp
