/*
 * Runs a queue of picture files through two asynchronous steps, a token request and then the
 * upload, with one picture in flight at a time. Start launches the chain only when none runs;
 * after that each finished picture, stored or failed, goes through Advance back to Next until the
 * queue is empty. The mutex guards the shared counters and queue and is released before a port or
 * callback is called.
 */
#include "classroom/ui/board/board_picture_upload.h"

#include <cctype>

#include "foundation/log_line.h"
#include "foundation/string_util.h"

namespace {

constexpr double kFullPercent = 100.0;

}  // namespace

BoardPictureUpload::BoardPictureUpload(Ports ports, Progress progress, Done done)
    : ports_(std::move(ports)), progress_(std::move(progress)), done_(std::move(done)) {}

std::string BoardPictureUpload::PictureName(const std::string& installation_id, int number,
                                            int64_t now_ms) {
  return FormatString("PC_%s_rtst_pic_page%d_%lld", installation_id.c_str(), number,
                      static_cast<long long>(now_ms));
}

int BoardPictureUpload::PageOfAddress(const std::string& address) {
  const size_t at = address.find("_page");
  if (at == std::string::npos) {
    return 0;
  }
  int page = 0;
  // Reads digits up to the first other character: "_page12_17" gives 12. The test in the loop
  // stops once page is above 100000, so a long digit run cannot overflow int; "_page12345678"
  // gives 123456.
  for (size_t i = at + 5; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i]));
       ++i) {
    if (page > 100000) {
      break;
    }
    page = page * 10 + (address[i] - '0');
  }
  return page;
}

void BoardPictureUpload::Finish(int refused) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) {
      failed_ += refused;
      return;
    }
  }
  done_(std::vector<Result>(), refused);
}

void BoardPictureUpload::Start(const std::vector<std::u16string>& paths,
                               const std::string& installation_id, int refused) {
  if (paths.empty()) {
    return;
  }
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    LOG_LINE(LV_INF, u"BoardPictureUpload::Start, pic_size: {0}")
        .AppendInt64(static_cast<int64_t>(paths.size()));
    queue_.insert(queue_.end(), paths.begin(), paths.end());
    installation_id_ = installation_id;
    if (!busy_) {
      busy_ = true;
      start = true;
      // Only a new batch clears these; uploaded_ runs on, so picture numbers continue across
      // batches.
      results_.clear();
      failed_ = 0;
      percent_ = 0;
    }
    // Three new pictures give a step of 33.3. If two more join while the second is in flight, the
    // remaining 66.7 is shared by three queued pictures and that one, 16.7 each.
    failed_ += refused;
    // What is left of the bar is shared by the pictures still to go.
    step_ = (kFullPercent - percent_) / static_cast<double>(queue_.size() + (start ? 0 : 1));
  }
  if (start) {
    Next();
  }
}

bool BoardPictureUpload::IsBusy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

int BoardPictureUpload::UploadedCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploaded_;
}

void BoardPictureUpload::Next() {
  std::u16string path;
  std::string name;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (queue_.empty()) {
      // Cleared under the same lock as the empty test, so a concurrent Start either joins this
      // batch or begins its own. The lock is released before done_, which may call Start again.
      busy_ = false;
      std::vector<Result> results = std::move(results_);
      results_.clear();
      const int failed = failed_;
      lock.unlock();
      done_(std::move(results), failed);
      return;
    }
    path = queue_.front();
    queue_.pop_front();
    name = PictureName(installation_id_, uploaded_, ports_.now_ms());
  }
  LOG_LINE(LV_INF, u"BoardPictureUpload::Next, pic_file_name:{0}").AppendString(name);
  ports_.request_token(name, [self = shared_from_this(), path, name](bool ok, const std::string& base_url,
                                                const std::string& token) {
    self->OnToken(path, name, ok, base_url, token);
  });
}

void BoardPictureUpload::OnToken(const std::u16string& path, const std::string& name, bool ok,
                                 const std::string& base_url, const std::string& token) {
  if (!ok) {
    LOG_LINE(LV_ERR, u"BoardPictureUpload::OnToken failed, file_path:{0}").Append(path);
    Advance(true);
    return;
  }
  ports_.upload(name, path, token, base_url,
                [self = shared_from_this(), path](bool done, const std::string& url) {
                  self->OnUploaded(path, done, url);
                });
}

void BoardPictureUpload::OnUploaded(const std::u16string& path, bool ok, const std::string& url) {
  // A success without an address counts as a failure, since the result would have no url to show.
  const bool stored = ok && !url.empty();
  if (stored) {
    std::lock_guard<std::mutex> lock(mutex_);
    UploadImage uploaded;
    uploaded.success = true;
    uploaded.filePath = path;
    uploaded.url = url;
    results_.push_back(uploaded);
    ++uploaded_;
  } else {
    LOG_LINE(LV_ERR, u"BoardPictureUpload::OnUploaded failed, file_path:{0}").Append(path);
  }
  Advance(!stored);
}

void BoardPictureUpload::Advance(bool failed) {
  double percent = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ += failed ? 1 : 0;
    percent_ += step_;
    percent = percent_;
  }
  progress_(percent);
  Next();
}
