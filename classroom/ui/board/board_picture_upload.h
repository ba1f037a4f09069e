#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classroom/classroom_data_upload.h"
#include "foundation/records/upload_image.h"

// Uploads the board panel's pictures to the cloud store, one after the other.
// Each picture is named when its turn comes, with the number of pictures this
// uploader has put in the store so far, so a failed one uses no number. Steps
// may complete on any thread; the callbacks are called from there. Hold it in
// a shared pointer: a step in flight keeps it alive.
class BoardPictureUpload : public std::enable_shared_from_this<BoardPictureUpload> {
public:
  using Result = UploadImage;
  using Progress = std::function<void(double percent)>;
  // The batch's pictures in the store, and how many of its pictures failed.
  using Done = std::function<void(std::vector<Result> results, int failed)>;

  struct Ports {
    std::function<int64_t()> now_ms;
    std::function<void(const std::string& name, ClassroomDataUpload::TokenDone)> request_token;
    std::function<void(const std::string& key, const std::u16string& path,
                       const std::string& token, const std::string& base_url,
                       ClassroomDataUpload::UploadDone)>
        upload;
  };

  BoardPictureUpload(Ports ports, Progress progress, Done done);

  // Starts a batch with the installation's id in the names; paths given while
  // a batch runs join it. refused counts pictures turned away before it.
  void Start(const std::vector<std::u16string>& paths, const std::string& installation_id,
             int refused = 0);
  // A batch of pictures all turned away: reported as done, or added to the
  // running batch's failures.
  void Finish(int refused);
  bool IsBusy();
  int UploadedCount();

  // "PC_<id>_rtst_pic_page<n>_<ms>".
  static std::string PictureName(const std::string& installation_id, int number, int64_t now_ms);
  // The number after the first "_page"; 0 when no digit follows or there is none.
  static int PageOfAddress(const std::string& address);

private:
  void Next();
  void OnToken(const std::u16string& path, const std::string& name, bool ok,
               const std::string& base_url, const std::string& token);
  void OnUploaded(const std::u16string& path, bool ok, const std::string& url);
  // One picture is over: moves the progress on and takes the next.
  void Advance(bool failed);

  Ports ports_;
  Progress progress_;
  Done done_;
  std::mutex mutex_;
  std::deque<std::u16string> queue_;
  std::vector<Result> results_;
  std::string installation_id_;
  double percent_ = 0;
  double step_ = 0;
  int failed_ = 0;
  int uploaded_ = 0;
  bool busy_ = false;
};
