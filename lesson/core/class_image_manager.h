#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "foundation/critical_section_lock.h"
#include "foundation/records/upload_image.h"
#include "platform/nbase/weak_callback.h"
#include "service/transfer/qiniu_multi_upload.h"

class ApiResult;

// Uploads a lesson's pictures to the cloud store one after the other and
// keeps the service informed: where new board pages begin, which addresses
// were uploaded, how many pages the lesson holds, and which pictures the
// student's phone sent. Everything it has to say leaves through callbacks.
class ClassImageManager : public nbase::SupportWeakCallback {
public:
  enum PictureUploadKind { PUK_BOARD = 0, PUK_QUESTION = 2 };

  using FinishCallback = std::function<void(const std::vector<UploadImage>& results)>;
  using ProgressCallback = std::function<void(double percent)>;
  using PictureListCallback = std::function<void(std::vector<std::string> addresses)>;
  using ApiFailCallback = std::function<void(std::u16string message)>;
  using UploadResultCallback = std::function<void(UploadImage result)>;
  using StartPageCallback = std::function<void(int code, std::u16string message, int start_page)>;
  // Uploads on the calling thread; done runs before it returns.
  using Uploader =
      std::function<void(const QiNiuUploadInfo& info, const UploadProgressCallback& progress,
                         const UploadDoneCallback& done)>;

  struct Ports {
    Uploader upload;
    std::function<int64_t()> now_ms;
    std::function<std::string()> user_id;
  };

  // Page numbers in picture names above this are no page numbers.
  static constexpr int kMaxPictureIndex = 200;
  // Failed announcements of one batch sent again before it is dropped.
  static constexpr int kMaxAnnounceRetries = 3;

  static ClassImageManager* GetInstance();
  static Ports DefaultPorts();

  explicit ClassImageManager(Ports ports);
  ~ClassImageManager() override;

  void SetApiPaths(std::map<std::string, std::string> paths);
  void SetImId(int64_t im_id);
  void SetPeerId(int64_t peer_id);
  void Reset();

  void SetFinishCallback(FinishCallback callback);
  void SetProgressCallback(ProgressCallback callback);
  void SetPictureListCallback(PictureListCallback callback);
  void SetApiFailCallback(ApiFailCallback callback);
  void SetUploadResultCallback(UploadResultCallback callback);

  void GetUploadStartPage(int picture_count, int begin_count, StartPageCallback callback);
  void AddTeachPictureTasks(const std::vector<std::u16string>& pictures, int begin_count);
  void AddErrorPictureTasks(const std::vector<std::u16string>& pictures);
  void QueueTeachPictures(std::vector<std::string> addresses);
  void PostLocalPageCount(int page_count);
  void HeartCheck();
  void ClearQueues();

  // The page number after the first "_leaf", else after the first "_page";
  // 0 when there is none or it is above kMaxPictureIndex.
  static int ParsePictureIndex(std::string name);
  // True when "rtsp" first occurs after the name's first character.
  static bool IsRtspPicture(std::string name);

  // The reply readers.
  static int ReadStartPage(const ApiResult& result);
  static std::vector<std::string> ReadUploadedPictures(const ApiResult& result);

  int TotalPageCount() const { return total_page_count_; }
  double Progress() const { return progress_; }
  double ProgressStep() const { return step_; }

  // Written directly by the caller: the lesson window writes PUK_BOARD, the
  // error-book dialog PUK_QUESTION.
  std::atomic<PictureUploadKind> uploadKind{PUK_BOARD};

private:
  void DoUploadTeachPictures(const std::vector<std::u16string>& pictures, int start_page);
  void GetTeachPictureTask();
  std::string ObjectName(const UploadImage& task);
  void StartUpload(const UploadImage& task, const std::string& name, std::string base_url,
                   std::string token);
  void UploadToQiniuEnd(bool success, std::string address, std::u16string file_path, int page);
  void NotifyUploadProgress(double fraction);
  void QueueUploadedPictureUrl(const std::string& address);
  void PostPendingPictureUrls();
  void OnPostPictureUrls(int code, std::vector<std::string> batch);

  void ApiPostPicturePage(int picture_count, int begin_count, StartPageCallback callback);
  void ApiPostLocalPageCount(int page_count);
  void ApiPostPictureUrls(std::vector<std::string> batch);
  void ApiGetUploadedPictures();
  void ApiPostSyncSuccess();
  std::string ImPath(const std::string& key) const;

  Ports ports_;
  std::map<std::string, std::string> paths_;
  mutable CriticalSectionLock lock_;
  std::queue<UploadImage> tasks_;
  std::vector<UploadImage> results_;
  std::atomic<double> progress_{0.0};
  std::atomic<double> step_{0.0};
  std::atomic<int64_t> im_id_{0};
  std::atomic<int> total_page_count_{0};
  std::vector<std::string> pending_urls_;
  bool posting_ = false;
  int retry_count_ = 0;
  FinishCallback finish_callback_;
  ProgressCallback progress_callback_;
  PictureListCallback picture_list_callback_;
  ApiFailCallback api_fail_callback_;
  UploadResultCallback upload_result_callback_;
  std::atomic<int64_t> peer_id_{0};
};
