/*
 * Uploads lesson pictures one after another and tells the service about them. For teaching
 * pictures the service first gives a start page, then the files are queued as tasks;
 * GetTeachPictureTask takes one, gets a token, and StartUpload sends the file on its own thread.
 * UploadToQiniuEnd records the outcome and calls GetTeachPictureTask again, until the empty queue
 * triggers the finish callback. Addresses of uploaded board pictures go through a second queue,
 * posted in batches with retries. One lock guards the queues and callbacks, and it must be
 * recursive, as methods holding it call others that take it.
 */
#include "lesson/core/class_image_manager.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "foundation/class_online_log_line.h"
#include "foundation/critical_section_holder.h"
#include "foundation/file_util.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "service/api/reply_members.h"
#include "service/api/upload_token_api.h"
#include "service/api_request.h"
#include "service/api_result.h"
#include "service/current_user_info.h"

namespace {

constexpr char kPicturePageKey[] = "api_get_pic_page";
constexpr char kLocalPageKey[] = "api_notify_local_page";
constexpr char kPostUrlKey[] = "api_post_url";
constexpr char kFetchUploadKey[] = "api_fetch_upload";
constexpr char kUploadSuccessKey[] = "api_upload_success";
constexpr char kTokenKey[] = "api_get_token";

// The digits right after the token's first occurrence at or after from; -1
// when the token does not occur, 0 when no digit follows or the number is
// above the bound.
int NumberAfter(const std::string& name, const char* token) {
  const size_t at = name.find(token);
  if (at == std::string::npos) {
    return -1;
  }
  // The bound is tested after each digit, so the number never grows beyond one digit past it,
  // however long the run is. "_leaf12_x" with the token "_leaf" gives 12.
  int value = 0;
  for (size_t i = at + std::char_traits<char>::length(token); i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') {
      break;
    }
    value = value * 10 + (c - '0');
    if (value > ClassImageManager::kMaxPictureIndex) {
      return 0;
    }
  }
  return value;
}

// Returns a copy so that a callback can be called after the lock is released. A setter on another
// thread may then replace the member without destroying the function that is running.
template <typename T>
T CopyUnder(CriticalSectionLock& lock, const T& value) {
  CriticalSectionHolder hold(lock);
  return value;
}

// The counterpart of CopyUnder for the setters; an empty function stored here switches the
// notification off.
template <typename T>
void StoreUnder(CriticalSectionLock& lock, T& member, T value) {
  CriticalSectionHolder hold(lock);
  member = std::move(value);
}

}  // namespace

// Built at the first call, with the real uploader, clock and user. The static lives until the
// program exits, so lesson state has to be cleared with Reset, not by destruction.
ClassImageManager* ClassImageManager::GetInstance() {
  static ClassImageManager manager(DefaultPorts());
  return &manager;
}

// The three outside dependencies as replaceable functions. Each upload creates its own
// QiniuMultiUpload inside the call, so the upload thread shares no uploader with the manager.
ClassImageManager::Ports ClassImageManager::DefaultPorts() {
  Ports ports;
  ports.upload = [](const QiNiuUploadInfo& info, const UploadProgressCallback& progress,
                    const UploadDoneCallback& done) {
    QiniuMultiUpload().ResumableUploadFile(info, progress, done);
  };
  ports.now_ms = [] { return static_cast<int64_t>(GetCurrentTimeMs()); };
  ports.user_id = [] { return CurrentUserInfo::GetInstance().GetUserId(); };
  return ports;
}

ClassImageManager::ClassImageManager(Ports ports) : ports_(std::move(ports)) {
  for (const char* key : {kPicturePageKey, kLocalPageKey, kPostUrlKey, kFetchUploadKey,
                          kUploadSuccessKey, kTokenKey}) {
    // All the keys exist from here on, with empty paths. SetApiPaths fills only keys already
    // present, and ImPath uses at(), which throws for a key that is not in the map.
    paths_[key] = std::string();
  }
  Reset();
}

ClassImageManager::~ClassImageManager() = default;

void ClassImageManager::SetApiPaths(std::map<std::string, std::string> paths) {
  CriticalSectionHolder hold(lock_);
  // Replaces the whole set: a key missing from the argument gets an empty path instead of keeping
  // its old one, and an unknown key is ignored.
  for (auto& entry : paths_) {
    auto found = paths.find(entry.first);
    entry.second = found == paths.end() ? std::string() : found->second;
  }
}

void ClassImageManager::SetImId(int64_t im_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassImageManager::SetImId {0}").AppendInt64(im_id);
  im_id_ = im_id;
}

void ClassImageManager::SetPeerId(int64_t peer_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassImageManager::SetPeerId {0}").AppendInt64(peer_id);
  peer_id_ = peer_id;
}

// Returns the manager to its state before a lesson. It also drops the ids and all callbacks, so
// these have to be set after Reset, not before. The API paths and uploadKind are kept.
void ClassImageManager::Reset() {
  {
    CriticalSectionHolder hold(lock_);
    progress_ = 0.0;
    step_ = 0.0;
    im_id_ = 0;
    total_page_count_ = 0;
    finish_callback_ = nullptr;
    progress_callback_ = nullptr;
    picture_list_callback_ = nullptr;
    api_fail_callback_ = nullptr;
    upload_result_callback_ = nullptr;
    posting_ = false;
    retry_count_ = 0;
    peer_id_ = 0;
  }
  ClearQueues();
}

void ClassImageManager::SetFinishCallback(FinishCallback callback) {
  StoreUnder(lock_, finish_callback_, std::move(callback));
}

void ClassImageManager::SetProgressCallback(ProgressCallback callback) {
  StoreUnder(lock_, progress_callback_, std::move(callback));
}

void ClassImageManager::SetPictureListCallback(PictureListCallback callback) {
  StoreUnder(lock_, picture_list_callback_, std::move(callback));
}

void ClassImageManager::SetApiFailCallback(ApiFailCallback callback) {
  StoreUnder(lock_, api_fail_callback_, std::move(callback));
}

void ClassImageManager::SetUploadResultCallback(UploadResultCallback callback) {
  StoreUnder(lock_, upload_result_callback_, std::move(callback));
}

// Only asks the service for the start page; no file is queued. AddTeachPictureTasks makes the same
// request and then goes on to upload.
void ClassImageManager::GetUploadStartPage(int picture_count, int begin_count,
                                           StartPageCallback callback) {
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O,
      u"STEP 1 ClassImageManager::GetUploadStartPage total begin count {0}, total pic count {1}")
      .AppendInt64(begin_count)
      .AppendInt64(picture_count);
  ApiPostPicturePage(picture_count, begin_count, std::move(callback));
}

void ClassImageManager::AddTeachPictureTasks(const std::vector<std::u16string>& pictures,
                                             int begin_count) {
  const int count = static_cast<int>(pictures.size());
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O,
      u"STEP 1 ClassImageManager::AddTeachPictureTasks total begin count {0}, total pic count {1}")
      .AppendInt64(begin_count)
      .AppendInt64(count);
  // Capturing this is allowed because ApiPostPicturePage wraps its reply handler in
  // ToWeakCallback. The pictures are copied, as the caller's vector may be gone when the answer
  // comes.
  ApiPostPicturePage(count, begin_count,
                     [this, pictures, count](int code, std::u16string message, int start_page) {
                       if (code != 0) {
                         CLASS_ONLINE_LOG_LINE(CLT_O2O,
                                               u"ClassImageManager::AddTeachPictureTasks failed "
                                               u",code: {0} , msg {1} ")
                             .AppendInt64(code)
                             .Append(message);
                         const ApiFailCallback fail = CopyUnder(lock_, api_fail_callback_);
                         if (fail) {
                           fail(message);
                         }
                         return;
                       }
                       // Three pictures from start page 10 make 13. The sum is kept until the
                       // queue runs empty, when GetTeachPictureTask posts it for board pictures.
                       total_page_count_ = count + start_page;
                       DoUploadTeachPictures(pictures, start_page);
                     });
}

void ClassImageManager::DoUploadTeachPictures(const std::vector<std::u16string>& pictures,
                                              int start_page) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"STEP 2 ClassImageManager::DoUploadTeachPictures start page {0}")
      .AppendInt64(start_page);
  CriticalSectionHolder hold(lock_);
  int page = start_page;
  for (const std::u16string& path : pictures) {
    // A missing file is skipped before it takes a page number, so the numbers stay without gaps:
    // from start page 5, three paths with the second one missing give pages 5 and 6.
    if (!FilePathExists(path, false)) {
      continue;
    }
    UploadImage task;
    task.filePath = path;
    task.page = page++;
    tasks_.push(task);
  }
  progress_ = 0.0;
  // With no file to send nothing is started, so the finish callback does not come. The test also
  // keeps the division below from having a zero divisor.
  if (tasks_.empty()) {
    return;
  }
  // Each picture's share in percent: four tasks give 25 each, a single one gives 100. It has to be
  // set before the first task is taken, since that shrinks the queue and StartUpload reads the
  // share.
  step_ = 100.0 / static_cast<double>(tasks_.size());
  GetTeachPictureTask();
}

// Needs no start page from the service: the tasks keep the default page, and the upload starts at
// once if a file exists.
void ClassImageManager::AddErrorPictureTasks(const std::vector<std::u16string>& pictures) {
  CriticalSectionHolder hold(lock_);
  for (const std::u16string& path : pictures) {
    if (FilePathExists(path, false)) {
      UploadImage task;
      task.filePath = path;
      tasks_.push(task);
    }
  }
  if (!tasks_.empty()) {
    GetTeachPictureTask();
  }
}

// The name under which the picture is stored. The time in milliseconds keeps repeated uploads of
// the same page apart. Page 7 gives a name with "_page7_leaf7_", from which ParsePictureIndex
// reads 7 again.
std::string ClassImageManager::ObjectName(const UploadImage& task) {
  const long long now = static_cast<long long>(ports_.now_ms());
  if (uploadKind == PUK_QUESTION) {
    return FormatString("pc_question_%lld_%lld.jpeg", static_cast<long long>(peer_id_.load()), now);
  }
  return FormatString("PC_rtst_pic_page%d_leaf%d_%s_%lld", task.page, task.page, ports_.user_id(),
                      now);
}

// Starts at most one upload per call. The next one is started by UploadToQiniuEnd, so the pictures
// of one run go up in queue order.
void ClassImageManager::GetTeachPictureTask() {
  CriticalSectionHolder hold(lock_);
  // An empty queue marks the end of a run. The finish callback gets the results of all its
  // uploads, failed ones included, and the list is then emptied so the next run starts without
  // them. The callback runs with the lock held, so it should be short and must not wait for a
  // thread that needs the manager.
  if (tasks_.empty()) {
    CLASS_ONLINE_LOG_LINE(
        CLT_O2O, u"ClassImageManager::GetTeachPictureTask image queue empty,upload image success");
    if (uploadKind == PUK_BOARD) {
      ApiPostLocalPageCount(total_page_count_);
    }
    if (finish_callback_) {
      finish_callback_(results_);
    }
    results_.clear();
    return;
  }
  // Copied before the pop, which destroys the queue's element. The task and the name then travel
  // in the lambda until the token arrives.
  const UploadImage task = tasks_.front();
  tasks_.pop();
  const std::string name = ObjectName(task);
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassImageManager::GetTeachPictureTask file name: {0}")
      .AppendText(name);
  ApiGetUploadTokenAt(
      paths_[kTokenKey], name,
      ToWeakCallback([this, task, name](int code, std::u16string message, std::string base_url,
                                        std::string token) {
        if (code != 0) {
          LOG_LINE(LV_ERR,
                   u"ClassImageManager::GetTeachPictureTask ApiPostImageToken failed,code: {0}, "
                   u"msg: {1}")
              .AppendInt64(code)
              .Append(message);
          // A refused token ends this run: no upload starts, so UploadToQiniuEnd does not come to
          // take the next task.
          const ApiFailCallback fail = CopyUnder(lock_, api_fail_callback_);
          if (fail) {
            fail(message);
          }
          return;
        }
        StartUpload(task, name, std::move(base_url), std::move(token));
      }));
}

void ClassImageManager::StartUpload(const UploadImage& task, const std::string& name,
                                    std::string base_url, std::string token) {
  QiNiuUploadInfo info;
  info.key = UTF8ToUTF16(name);
  info.filePath = task.filePath;
  info.token = std::move(token);
  info.baseUrl = std::move(base_url);
  // Only a lone picture reports the uploader's own fraction.
  UploadProgressCallback progress = [](double) {};
  // The step is 100 only when a run has one picture; the tolerance avoids comparing doubles for
  // equality. With several pictures progress moves once per finished file instead, in
  // UploadToQiniuEnd.
  if (std::fabs(step_ - 100.0) < 0.001) {
    progress = WeakOnGui<UploadProgressCallback>(
        *this, [this](double fraction) { NotifyUploadProgress(fraction); });
  }
  // The task is captured by value, so the result can be matched to its file and page although the
  // task has long left the queue.
  UploadDoneCallback done =
      WeakOnGui<UploadDoneCallback>(*this, [this, task](bool success, const std::string& address) {
        UploadToQiniuEnd(success, address, task.filePath, task.page);
      });
  // The upload may outlast the manager (it lives until the statics go at exit):
  // the thread holds its own uploader and reaches the manager only on the GUI thread.
  std::thread([upload = ports_.upload, info, progress, done] {
    upload(info, progress, done);
  }).detach();
}

// The uploader counts from 0 to 1 and the progress callback expects percent, so 0.25 is reported
// as 25.
void ClassImageManager::NotifyUploadProgress(double fraction) {
  const ProgressCallback callback = CopyUnder(lock_, progress_callback_);
  if (callback) {
    callback(fraction * 100.0);
  }
}

void ClassImageManager::UploadToQiniuEnd(bool success, std::string address,
                                         std::u16string file_path, int page) {
  UploadImage result;
  result.success = success;
  result.filePath = file_path;
  result.page = page;
  result.url = address;
  {
    CriticalSectionHolder hold(lock_);
    // Recorded before the next task is asked for, so that the last picture of a run is in the list
    // given to the finish callback.
    results_.push_back(result);
  }
  if (!success) {
    CLASS_ONLINE_LOG_LINE(
        CLT_O2O, u"ClassImageManager::UploadToQiniuEnd failed,url: {0}, file_path: {1}, page: {2}")
        .AppendText(address)
        .Append(file_path)
        .AppendInt64(page);
  } else if (!address.empty() && uploadKind == PUK_BOARD) {
    QueueUploadedPictureUrl(address);
  }
  // A failed picture counts as well, so progress reaches about 100 at the end of a run whatever
  // the outcomes: with four pictures 25, 50, 75, 100.
  progress_ = progress_ + step_;
  const ProgressCallback progress = CopyUnder(lock_, progress_callback_);
  if (progress) {
    progress(progress_);
  }
  const UploadResultCallback upload_result = CopyUnder(lock_, upload_result_callback_);
  if (upload_result) {
    upload_result(result);
  }
  // Comes last, so this picture's callbacks have run before the next upload starts or the run is
  // declared finished. A failed upload does not stop the run.
  GetTeachPictureTask();
}

// New addresses join those still waiting and give the retries a fresh start. If a post is under
// way they wait in the queue, and OnPostPictureUrls sends them after its answer.
void ClassImageManager::QueueTeachPictures(std::vector<std::string> addresses) {
  CriticalSectionHolder hold(lock_);
  pending_urls_.insert(pending_urls_.end(), addresses.begin(), addresses.end());
  retry_count_ = 0;
  PostPendingPictureUrls();
}

void ClassImageManager::QueueUploadedPictureUrl(const std::string& address) {
  QueueTeachPictures({address});
}

void ClassImageManager::PostPendingPictureUrls() {
  CriticalSectionHolder hold(lock_);
  // posting_ keeps a single batch on its way at a time. Without it two answers could interleave
  // and share one retry count.
  if (pending_urls_.empty() || posting_) {
    return;
  }
  posting_ = true;
  std::vector<std::string> batch;
  // The swap empties the queue in the same step, so addresses added during the request form the
  // next batch and are not sent twice.
  batch.swap(pending_urls_);
  ApiPostPictureUrls(std::move(batch));
}

// Decides what becomes of an answered batch. After a success it is done with; after a failure it
// is queued again until kMaxAnnounceRetries is used up, and then it is dropped.
void ClassImageManager::OnPostPictureUrls(int code, std::vector<std::string> batch) {
  CriticalSectionHolder hold(lock_);
  if (code == 0) {
    retry_count_ = 0;
  } else if (retry_count_ >= kMaxAnnounceRetries) {
    retry_count_ = 0;
  } else {
    // The failed batch goes behind addresses that arrived meanwhile, and all of them go out
    // together in the next post.
    pending_urls_.insert(pending_urls_.end(), batch.begin(), batch.end());
    ++retry_count_;
  }
  // Cleared before the call below, which would otherwise return at once and leave the queue
  // waiting. A retry thus follows its failure without a pause.
  posting_ = false;
  PostPendingPictureUrls();
}

void ClassImageManager::PostLocalPageCount(int page_count) { ApiPostLocalPageCount(page_count); }

void ClassImageManager::HeartCheck() { ApiGetUploadedPictures(); }

void ClassImageManager::ClearQueues() {
  CriticalSectionHolder hold(lock_);
  // Only waiting work is dropped. An upload already running goes on, and its end still reaches
  // UploadToQiniuEnd.
  tasks_ = {};
  results_.clear();
  pending_urls_.clear();
}

// The leaf number wins over the page number: "a_page3_leaf5" gives 5 and "a_page3" gives 3. A
// "_leaf" without digits gives 0 and the page is not tried; a name with neither also gives 0.
int ClassImageManager::ParsePictureIndex(std::string name) {
  const int leaf = NumberAfter(name, "_leaf");
  if (leaf >= 0) {
    return leaf;
  }
  return std::max(0, NumberAfter(name, "_page"));
}

bool ClassImageManager::IsRtspPicture(std::string name) {
  const size_t at = name.find("rtsp");
  // The text must have something before it: "pic_rtsp1" matches, "rtsp1" does not.
  return at != std::string::npos && at > 0;
}

int ClassImageManager::ReadStartPage(const ApiResult& result) {
  return ReplyMembers::Int32Of(ReplyMembers::SuccessData(result), "start");
}

std::vector<std::string> ClassImageManager::ReadUploadedPictures(const ApiResult& result) {
  std::vector<std::string> addresses;
  const Json::Value data = result.GetData();
  if (!result.IsSuccess() || !data.isArray()) {
    return addresses;
  }
  // The number of addresses taken is bounded by kMaxPictureIndex, whatever the reply's size; order
  // and repeated addresses stay as the service sent them.
  for (Json::ArrayIndex i = 0; i < data.size() && addresses.size() < kMaxPictureIndex; ++i) {
    addresses.push_back(ReplyMembers::TextOf(data[i], "resContent"));
  }
  return addresses;
}

// The lesson's id is joined directly to the configured path, so the path has to end where the id
// begins: "/x/" with id 42 gives "/x/42". The id is read at the time of the request, so SetImId
// must come first.
std::string ClassImageManager::ImPath(const std::string& key) const {
  CriticalSectionHolder hold(lock_);
  return paths_.at(key) + std::to_string(im_id_.load());
}

void ClassImageManager::ApiPostPicturePage(int picture_count, int begin_count,
                                           StartPageCallback callback) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = ImPath(kPicturePageKey);
  request.params = {{"num", std::to_string(picture_count)},
                    {"pageCount", std::to_string(begin_count)}};
  SendApiRequest(request, ToWeakCallback([callback](const ApiResult& result) {
                   const int start_page = ReadStartPage(result);
                   if (result.code == 0 && result.parsed) {
                     CLASS_ONLINE_LOG_LINE(CLT_O2O,
                                           u"ClassImageManager::ApiPostPicturePage page: {0}")
                         .AppendInt64(start_page);
                   }
                   // Called on failure too, so the receiver must test the code before it uses the
                   // start page.
                   if (callback) {
                     callback(result.code, UTF8ToUTF16(result.GetMsg()), start_page);
                   }
                 }));
}

void ClassImageManager::ApiPostLocalPageCount(int page_count) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = ImPath(kLocalPageKey);
  request.params = {{"pageCount", std::to_string(page_count)}};
  // The empty callback means the answer is ignored: a page count that did not arrive is not sent
  // again from here.
  SendApiRequest(request, {});
}

void ClassImageManager::ApiPostPictureUrls(std::vector<std::string> batch) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = ImPath(kPostUrlKey);
  // The whole batch goes in one request, with the same key repeated for each address.
  request.repeatedKey = "fileNames";
  request.repeatedValues = batch;
  // The lambda keeps its own copy of the batch, because pending_urls_ no longer holds these
  // addresses and a failure has to put them back.
  SendApiRequest(request, ToWeakCallback([this, batch](const ApiResult& result) {
                   OnPostPictureUrls(result.code, batch);
                 }));
}

void ClassImageManager::ApiGetUploadedPictures() {
  ApiRequest request;
  request.path = ImPath(kFetchUploadKey);
  SendApiRequest(request, ToWeakCallback([this](const ApiResult& result) {
                   // The callback is looked up when the answer arrives, not when the request is
                   // sent, so one set or cleared in between counts.
                   const PictureListCallback callback = CopyUnder(lock_, picture_list_callback_);
                   if (result.code == 0 && callback) {
                     callback(ReadUploadedPictures(result));
                   }
                   ApiPostSyncSuccess();
                 }));
}

void ClassImageManager::ApiPostSyncSuccess() {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = ImPath(kUploadSuccessKey);
  SendApiRequest(request, {});
}
