/*
 * Keeps the home page's demand list and its banner pictures, and reports each change as a signal.
 * Demand replies are compared by id with displayed_, the demands already handed out; a poll
 * collects unseen ones in pending_ until a successful reload clears them. Generation tickets drop
 * list replies that a newer request has overtaken. Banner adverts fill a queue that is downloaded
 * one picture at a time, and the arrival, failure or time-out of the current picture starts the
 * next one.
 */
#include "homepage/case_manager.h"

#include <QUrl>
#include <algorithm>
#include <cctype>

#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "homepage/api/api_case.h"
#include "service/api_caller.h"
#include "service/transfer/file_fetch.h"
#include "ui_kit/message_facade.h"

namespace {

// Counted in UTF-8 bytes: "jpeg" fits, while a longer ending is dropped and the file gets no
// extension.
constexpr size_t kCaseMaxExtension = 5;

void FetchBannerPicture(const std::string& url, const std::string& folder, const std::string& name,
                        std::function<void(const std::string&)> done) {
  FileFetcher().AsyncFetchImage(url, folder, done, true, {}, name);
}

// Letters and digits after the last dot of the URL's last path segment, or none.
std::string CasePictureExtension(const std::string& url) {
  // QUrl leaves the query out of the file name, so "a/pic.PNG?v=1.2" gives "pic.PNG" and in the
  // end "png".
  const QString file = QUrl(QString::fromStdString(url)).fileName();
  const int dot = file.lastIndexOf('.');
  if (dot < 0) {
    return {};
  }
  const std::string extension = file.mid(dot + 1).toLower().toStdString();
  if (extension.empty() || extension.size() > kCaseMaxExtension) {
    return {};
  }
  for (const char c : extension) {
    // The cast is needed because isalnum is undefined for negative values, which bytes of
    // non-ASCII letters have where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      return {};
    }
  }
  return extension;
}

}  // namespace

CaseManager& CaseManager::GetInstance() {
  static CaseManager manager;
  return manager;
}

CaseManager::CaseManager()
    : fetch_picture_(&FetchBannerPicture), request_banners_(&ApiGetBannerAdverts) {
  // The download steps use the timer without a null check, so one must be in place before any
  // banner reply is handled.
  SetDownloadTimer(std::make_unique<QtDelayTimer>());
  connect(this, &CaseManager::SignalDownloadPicturesuccess, this,
          &CaseManager::SlotDwnloadPictureSuccess);
  connect(this, &CaseManager::SignalGetBannerUrl, this, &CaseManager::SlotGetBannerUrl);
  connect(this, &CaseManager::SignalDownloadPictureFailed, this,
          &CaseManager::SlotDownloadPictureFailed);
}

// The repeated poll task holds a plain pointer to this object, so it must be cancelled before the
// object goes.
CaseManager::~CaseManager() { poll_flag_.Cancel(); }

void CaseManager::SetDownloadTimer(std::unique_ptr<DelayTimer> timer) {
  download_timer_ = std::move(timer);
  download_timer_->SetTimeout([this] { SlotDownloadTimeOut(); });
}

// The name depends on the URL alone, so the same URL maps to the same local file each time.
std::string CaseManager::PictureFileName(const std::string& url) {
  const std::string extension = CasePictureExtension(url);
  return Md5Hex(url) + (extension.empty() ? "" : "." + extension);
}

std::string CaseManager::PictureFolder() const {
  return picture_folder_.empty() ? UTF16ToUTF8(GetFilesDir()) : picture_folder_;
}

void CaseManager::ReloadDemandList() {
  // The poll is stopped here and not started again; the caller does that with
  // StartNewDemandPolling.
  poll_flag_.Cancel();
  next_page_generation_.Drop();
  // After two quick reloads only the second ticket is current, so the first reply is ignored even
  // if it arrives last.
  const RequestGeneration::Ticket ticket = first_page_generation_.Next();
  ApiGetDemandList(
      1, kPageSize,
      WeakOnGui<DemandListCallback>(
          *this, [this, ticket](int code, std::u16string message, StudentCaseInfoMap demands) {
            if (first_page_generation_.IsCurrent(ticket)) {
              OnFirstPage(code, message, std::move(demands));
            }
          }));
}

void CaseManager::OnFirstPage(int code, const std::u16string& message, StudentCaseInfoMap demands) {
  if (code == 0) {
    for (auto& [id, demand] : demands) {
      // Must run before displayed_ is replaced below, or no demand would count as new. With ids 1
      // and 2 displayed, a reply of 2 and 3 marks only 3; on the first load all are marked.
      demand.isNew = displayed_.count(id) == 0;
    }
    displayed_ = demands;
    // The fresh list takes over from what the poll had gathered, so its count starts again from
    // zero. A failed reload leaves both maps as they were.
    pending_.clear();
  }
  emit SignalGetLatestDemandListEnd(code, message, code == 0 ? demands : StudentCaseInfoMap());
}

void CaseManager::GetNextPage(int page) {
  const RequestGeneration::Ticket ticket = next_page_generation_.Next();
  ApiGetDemandList(
      page, kPageSize,
      WeakOnGui<DemandListCallback>(
          *this, [this, ticket](int code, std::u16string message, StudentCaseInfoMap demands) {
            if (next_page_generation_.IsCurrent(ticket)) {
              OnNextPage(code, message, demands);
            }
          }));
}

void CaseManager::OnNextPage(int code, const std::u16string& message,
                             const StudentCaseInfoMap& demands) {
  StudentCaseInfoMap result;
  if (code == 0) {
    if (displayed_.empty()) {
      result = demands;
    } else {
      for (const auto& [id, demand] : demands) {
        // emplace adds only an unknown id and tells so in second. With 1, 2 and 3 displayed, a
        // page of 3 and 4 reports just 4, so a demand that moved between pages is not listed
        // twice.
        if (displayed_.emplace(id, demand).second) {
          result.emplace(id, demand);
        }
      }
    }
  }
  emit SignalGetNextPageEnd(code, message, result);
}

void CaseManager::StartNewDemandPolling() {
  // Ends an earlier repetition first, so that starting twice does not leave two polls running.
  poll_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadHeartbeat, poll_flag_, [this] { PollOnce(); }, kPollPeriodUs);
}

void CaseManager::PollOnce() {
  ApiGetDemandList(1, kPageSize,
                   WeakOnGui<DemandListCallback>(
                       *this, [this](int code, std::u16string message, StudentCaseInfoMap demands) {
                         OnPoll(code, message, demands);
                       }));
}

void CaseManager::OnPoll(int code, const std::u16string& message,
                         const StudentCaseInfoMap& demands) {
  if (code != 0) {
    return;
  }
  for (const auto& [id, demand] : demands) {
    if (displayed_.count(id) == 0) {
      // Demands gather over several polls, each id once. If one poll finds 7 and 8 and the next 8
      // and 9, the reported counts are 2 and then 3. A failed poll reports nothing.
      pending_.emplace(id, demand);
    }
  }
  emit SingalGetNewDemandListEnd(0, message, static_cast<int>(pending_.size()));
}

void CaseManager::StopNewDemandPolling() { poll_flag_.Cancel(); }

void CaseManager::CancelDemandRequests() {
  poll_flag_.Cancel();
  first_page_generation_.Drop();
  next_page_generation_.Drop();
}

void CaseManager::LoadBanners() {
  if (!request_banners_) {
    return;
  }
  request_banners_(WeakOnGui<AdvertCallback>(
      *this, [this](int code, std::u16string message, std::vector<std::string> images,
                    std::vector<std::string> links) {
        // The constructor connects this signal to SlotGetBannerUrl, which does the actual work on
        // the reply.
        emit SignalGetBannerUrl(code, message, images, links);
      }));
}

void CaseManager::SlotGetBannerUrl(int code, std::u16string message,
                                   const std::vector<std::string>& images,
                                   const std::vector<std::string>& links) {
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    // No advert to show: the page keeps its built-in pictures, not empty pages.
    emit SignalGetBannerCount(0);
    return;
  }
  // A later answer (a new main window's page) replaces the banners; pictures
  // still on their way for the old ones are dropped.
  banner_list_ = banner_generation_.Next();
  banners_.clear();
  download_queue_.clear();
  arrived_paths_.clear();
  // Each advert becomes a banner page and a dot: a reply of thousands must not.
  const size_t count = std::min(images.size(), static_cast<size_t>(kMaxBanners));
  if (count < images.size()) {
    LOG_LINE(LV_WAR, u"banner adverts: {0} in the reply, the first {1} taken")
        .AppendInt64(static_cast<int64_t>(images.size()))
        .AppendInt64(kMaxBanners);
  }
  for (size_t i = 0; i < count; ++i) {
    BannerInfo banner;
    // The index equals the position in banners_; SlotDwnloadPictureSuccess relies on that to find
    // the banner again.
    banner.index = static_cast<int>(i);
    banner.imageUrl = images[i];
    // The reply may hold fewer links than images; the banners beyond the last link get an empty
    // one.
    banner.link = i < links.size() ? links[i] : std::string();
    banners_.push_back(banner);
    download_queue_.push_back(banner);
  }
  DownloadNextBannerPicture();
  emit SignalGetBannerCount(static_cast<int>(count));
}

void CaseManager::DownloadNextBannerPicture() {
  // Stopped before the queue is checked, so that the last picture's timer cannot fire once nothing
  // is left to fetch.
  download_timer_->Stop();
  if (download_queue_.empty()) {
    current_download_ = -1;
    return;
  }
  // A copy, since pop_front destroys the queue's own element.
  const BannerInfo banner = download_queue_.front();
  download_queue_.pop_front();
  current_download_ = banner.index;
  download_timer_->Start(kDownloadTimeOutMs);
  const auto arrived = WeakOnGui<void(std::u16string)>(
      *this, [this, index = banner.index, list = banner_list_](const std::u16string& local) {
        OnBannerPicture(list, index, local);
      });
  // The file is looked at where the download ended, off the GUI thread.
  fetch_picture_(
      banner.imageUrl, PictureFolder(), PictureFileName(banner.imageUrl),
      [arrived](const std::string& path) {
        const std::u16string local = UTF8ToUTF16(path);
        arrived(path.empty() || !FilePathExists(local, false) ? std::u16string() : local);
      });
}

void CaseManager::OnBannerPicture(RequestGeneration::Ticket list, int index,
                                  const std::u16string& local) {
  if (!banner_generation_.IsCurrent(list)) {
    return;
  }
  if (local.empty()) {
    emit SignalDownloadPictureFailed(index);
    return;
  }
  // The signal carries only the index, so the path must be stored before it is emitted; the slot
  // fetches it from this map.
  arrived_paths_[index] = local;
  emit SignalDownloadPicturesuccess(index);
}

// Also takes pictures that come after their time-out. If banner 0 passes 5000 ms and banner 1 is
// being fetched, a late picture 0 is still announced, but AdvanceAfter sees that 0 is not current
// and leaves the download of 1 alone.
void CaseManager::SlotDwnloadPictureSuccess(int index) {
  const auto arrived = arrived_paths_.find(index);
  if (arrived == arrived_paths_.end() || index >= static_cast<int>(banners_.size())) {
    return;
  }
  banners_[index].localPath = arrived->second;
  arrived_paths_.erase(arrived);
  emit SignalGetBannnerInfo(banners_[index]);
  AdvanceAfter(index);
}

void CaseManager::SlotDownloadPictureFailed(int index) { AdvanceAfter(index); }

void CaseManager::AdvanceAfter(int index) {
  // A picture that arrives after its time-out was already passed over.
  if (index == current_download_) {
    DownloadNextBannerPicture();
  }
}

// Only moves on to the next picture; the slow fetch itself is not cancelled and may still deliver.
void CaseManager::SlotDownloadTimeOut() { DownloadNextBannerPicture(); }
