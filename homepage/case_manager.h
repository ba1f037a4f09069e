#pragma once

#include <QObject>
#include <deque>
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/banner_info.h"
#include "foundation/records/student_case_info.h"
#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"
#include "shell/main_window/advert_api.h"
#include "ui_kit/delay_timer.h"

// The student demands and banner adverts behind the home page: pages of the
// demand list, the 60-second poll for newly arrived demands, and the banner
// pictures, downloaded one after another. Answers leave as signals. GUI thread:
// the service's answers and the pictures are queued there, so no state is locked.
class CaseManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageSize = 20;
  static constexpr int64_t kPollPeriodUs = 60000000;
  static constexpr int kDownloadTimeOutMs = 5000;
  static constexpr int kMaxBanners = 20;

  // Fetches one picture into folder under name; done gets the local path, or
  // an empty one when the download failed or the file is no picture.
  using PictureFetcher =
      std::function<void(const std::string& url, const std::string& folder, const std::string& name,
                         std::function<void(const std::string&)> done)>;
  using BannerRequester = std::function<void(AdvertCallback callback)>;

  static CaseManager& GetInstance();

  CaseManager();
  ~CaseManager() override;

  void LoadBanners();
  void ReloadDemandList();
  void GetNextPage(int page);
  void StartNewDemandPolling();
  void StopNewDemandPolling();
  // Stops the poll and drops the answers of list requests still on their way.
  void CancelDemandRequests();
  // One look for new demands, as each beat of the poll takes.
  void PollOnce();

  // Local name of a banner picture: never the outside name, only its hash and
  // an extension of letters and digits.
  static std::string PictureFileName(const std::string& url);

  void SetPictureFetcher(PictureFetcher fetcher) { fetch_picture_ = std::move(fetcher); }
  void SetBannerRequester(BannerRequester requester) { request_banners_ = std::move(requester); }
  void SetPictureFolder(std::string folder) { picture_folder_ = std::move(folder); }
  const std::vector<BannerInfo>& Banners() const { return banners_; }
  // Tests drive the picture time-out themselves.
  void SetDownloadTimer(std::unique_ptr<DelayTimer> timer);

signals:
  void SingalGetNewDemandListEnd(int code, std::u16string message, int count);
  void SignalGetLatestDemandListEnd(int code, std::u16string message,
                                    const StudentCaseInfoMap& demands);
  void SignalGetNextPageEnd(int code, std::u16string message, const StudentCaseInfoMap& demands);
  void SignalGetBannerCount(int count);
  void SignalGetBannnerInfo(BannerInfo info);
  void SignalGetBannerUrl(int code, std::u16string message, const std::vector<std::string>& images,
                          const std::vector<std::string>& links);
  void SignalDownloadPicturesuccess(int index);
  void SignalDownloadPictureFailed(int index);

public slots:
  void SlotGetBannerUrl(int code, std::u16string message, const std::vector<std::string>& images,
                        const std::vector<std::string>& links);
  void SlotDwnloadPictureSuccess(int index);
  void SlotDownloadTimeOut();
  void SlotDownloadPictureFailed(int index);

private:
  void DownloadNextBannerPicture();
  void AdvanceAfter(int index);
  // A banner picture's download ended: local is its file, empty when it failed.
  void OnBannerPicture(RequestGeneration::Ticket list, int index, const std::u16string& local);
  void OnFirstPage(int code, const std::u16string& message, StudentCaseInfoMap demands);
  void OnNextPage(int code, const std::u16string& message, const StudentCaseInfoMap& demands);
  void OnPoll(int code, const std::u16string& message, const StudentCaseInfoMap& demands);
  std::string PictureFolder() const;

  StudentCaseInfoMap displayed_;
  StudentCaseInfoMap pending_;
  nbase::WeakCallbackFlag poll_flag_;
  // A next page asked for before a refresh must not join the refreshed list.
  RequestGeneration first_page_generation_;
  RequestGeneration next_page_generation_;
  RequestGeneration banner_generation_;
  RequestGeneration::Ticket banner_list_ = 0;
  std::vector<BannerInfo> banners_;
  std::deque<BannerInfo> download_queue_;
  // The banner whose picture is being fetched, -1 when none.
  int current_download_ = -1;
  std::map<int, std::u16string> arrived_paths_;
  std::unique_ptr<DelayTimer> download_timer_;
  PictureFetcher fetch_picture_;
  BannerRequester request_banners_;
  std::string picture_folder_;
};
