/*
 * Runs the file paging that the courseware kinds share. GetFilesPage takes one request at a time,
 * lets the cache's plan choose, and either delivers at once or calls the kind's RequestFilesPage;
 * the kind's slot later hands the reply to OnFilesReply, which caches it and delivers. Both ways
 * end in Deliver, the one place that clears loading_files_.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "courseware/base_courseware_content_info.h"
#include "courseware/courseware_file_cache.h"
#include "courseware/courseware_notices.h"
#include "foundation/log_line.h"
#include "foundation/log_levels.h"

// The paged file list that every courseware kind keeps the same way; a kind
// adds its own requests, signal and slot.
template <typename Item>
class CoursewareKindModel : public BaseCoursewareContentInfo {
public:
  using CbInfo = CoursewareGetFilesCbInfo<Item>;
  using FilesCallback = std::function<void(const CbInfo&)>;

  int CachedFileCount(int folder_id) const override { return cache_.Count(folder_id); }
  bool LoadingFiles() const { return loading_files_; }

protected:
  CoursewareKindModel(int type, const char16_t* failure_pattern)
      : BaseCoursewareContentInfo(type), failure_pattern_(failure_pattern) {}

  ObserverRemover AddFilesCallback(const FilesCallback& callback) {
    return files_callbacks_.Add(callback);
  }

  // Asks the service for the folder's next page; its reply reaches OnFilesReply
  // with skip as its index.
  virtual void RequestFilesPage(const PageRequest& page, int skip) = 0;

  void GetFilesPage(const PageRequest& page) override {
    // One flag covers the whole kind: while a page is on its way, a request for another folder is
    // dropped too, without an answer. This also keeps two overlapping requests from appending the
    // same page twice.
    if (loading_files_) {
      return;
    }
    loading_files_ = true;
    auto plan = cache_.PlanPage(page.folder_id, page.last_id, page.count);
    switch (plan.kind) {
      case CoursewareFileCache<Item>::Plan::kRequest:
        ShowLoading(true);
        RequestFilesPage(page, plan.skip);
        return;
      case CoursewareFileCache<Item>::Plan::kDeliver:
        // Served from the cache, so the callbacks run before GetFilesPage returns.
        Deliver(page.folder_id, std::move(plan.items), page.increase_model,
                page.courseware_form_type);
        return;
      case CoursewareFileCache<Item>::Plan::kNone:
        // The last file shown is not held: answer empty so the flag clears and
        // the kind's later pages are not dropped.
        Deliver(page.folder_id, {}, page.increase_model, page.courseware_form_type);
        return;
    }
  }

  void OnFilesReply(int code, const std::u16string& msg, int folder_id,
                    const std::vector<Item>& vec, int increase_mode, int courseware_form_type,
                    int index) {
    ShowLoading(false);
    // A failure does not return early: Deliver still has to run so that the flag clears and the
    // views hear failed, with whatever is held past index.
    if (code != 0) {
      ReportListFailure(failure_pattern_, code, msg);
    }
    cache_.Append(folder_id, vec);
    const int held = cache_.Count(folder_id);
    // index is the skip worked out when the page was asked, so the cache falls short only if files
    // went away in the meantime. With index 24 and 10 held, 13 is logged and After returns
    // nothing.
    if (held < index - 1) {
      LOG_LINE(LV_ERR, u"courseware index error:{0}").AppendInt64(index - held - 1);
    }
    Deliver(folder_id, cache_.After(folder_id, index), increase_mode, courseware_form_type,
            code != 0);
  }

  void ClearFileCache() override { cache_.Clear(); }
  void DropCachedFolder(int folder_id) override { cache_.DropFolder(folder_id); }
  void RemoveCachedFile(int folder_id, int64_t file_id) override {
    cache_.Remove(folder_id, file_id);
  }
  void UpdateCachedFileName(int64_t folder_id, int64_t file_id,
                            const std::u16string& file_name) override {
    cache_.Rename(static_cast<int>(folder_id), file_id, file_name);
  }

  CoursewareFileCache<Item> cache_;

private:
  static void ShowLoading(bool shown) {
    const auto& loading = GetCoursewareNotices().loading;
    if (loading) {
      loading(shown);
    }
  }

  void Deliver(int folder_id, std::vector<Item> items, int increase_mode, int courseware_form_type,
               bool failed = false) {
    // Cleared before Notify, so that a callback asking for the next page at once is not dropped.
    loading_files_ = false;
    files_callbacks_.Notify(
        CbInfo{folder_id, std::move(items), increase_mode, courseware_form_type, failed});
  }

  // Only the pointer is kept, so the text has to outlive the model, as a string literal does.
  const char16_t* failure_pattern_;
  ObserverList<FilesCallback> files_callbacks_;
  bool loading_files_ = false;
};
