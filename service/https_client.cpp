/*
 * Runs HTTP transfers through libcurl's multi interface on one worker thread. Callers queue a
 * request under pending_lock_ and wake the worker, which sorts new requests into queues per host,
 * starts as many as the host limit allows and reports each finished one through its callback.
 * Running transfers, host queues and idle handles are used on the worker without a lock, so code
 * that touches them must stay on that thread. ProbeUrl stands apart: it blocks its caller and uses
 * a handle of its own.
 */
#include "service/https_client.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "foundation/log_line.h"
#include "foundation/sys_util.h"
#include "service/api_settings.h"

namespace {

// New work and Stop wake the worker at once, and libcurl shortens the wait to
// its own next time-out, so this only bounds a wait that nothing ends.
constexpr int kIdlePollMs = 60000;
constexpr long kProbeTimeoutMs = 1200;
// Finished transfer handles kept for reuse: a new handle per request costs
// allocations that, freed again on the worker, make its heap shrink and grow.
constexpr size_t kMaxIdleHandles = CHttpClient::kMaxHostTransfers;

std::atomic<int64_t> g_requestCounter{0};

std::mutex& CaFileLock() {
  static std::mutex lock;
  return lock;
}

// Use the reference only while holding CaFileLock.
std::string& CaFile() {
  static std::string path = "all.pem";
  return path;
}

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error. A
// reply of exactly kMaxReplyBytes passes; one byte more stops it.
size_t AppendReply(char* data, size_t size, size_t count, void* user) {
  std::string& response = static_cast<CHttpRequest*>(user)->response;
  if (response.size() + size * count > CHttpClient::kMaxReplyBytes) {
    return 0;
  }
  response.append(data, size * count);
  return size * count;
}

// Reports all bytes as taken, since a smaller count would abort the transfer.
size_t DiscardData(char*, size_t size, size_t count, void*) { return size * count; }

// Returning 0 tells libcurl that the upload has ended.
size_t EmptyUpload(char*, size_t, size_t, void*) { return 0; }

// libcurl sends these lines as given, so a line break inside one would start another header. A
// null list passes.
bool HeadersAreClean(const curl_slist* headers) {
  for (const curl_slist* item = headers; item != nullptr; item = item->next) {
    if (item->data == nullptr || HeaderHasControlChars(item->data)) {
      return false;
    }
  }
  return true;
}

// Both the client's constructor and ProbeUrl come here, possibly on different threads, and
// libcurl's global set-up must precede their other libcurl calls.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, []() { curl_global_init(CURL_GLOBAL_ALL); });
}

}  // namespace

// Shared by queued transfers and the probe. A reset handle loses these options, so they are
// applied again for each transfer; a changed CA file therefore takes effect from the next one.
void ApplyTransferRules(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Sets the lowest version accepted, so TLS 1.3 can still be negotiated.
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSLCERTTYPE, "PEM");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The temporary string may die after this call because libcurl copies string options.
  curl_easy_setopt(easy, CURLOPT_CAINFO, CHttpClient::GetCaFile().c_str());
}

std::string HostOfUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) {
    return std::string();
  }
  std::string host = url.substr(0, url.find_first_of("/?#", scheme + 3));
  // The unsigned parameter matters: tolower is undefined for negative char values.
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

// Tab is allowed, and bytes from 0x80 up pass, so UTF-8 text is accepted. With a signed char those
// bytes would be negative and count as control characters.
bool HeaderHasControlChars(const std::string& line) {
  for (unsigned char c : line) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      return true;
    }
  }
  return false;
}

// Takes ownership of the header list; the caller must not free it.
CHttpRequest::CHttpRequest(int method, const std::string& url, const std::string& body,
                           curl_slist* headers, const CHttpRequestCallback& callback)
    : id(g_requestCounter.fetch_add(1)),
      method(method),
      url(url),
      body(body),
      callback(callback),
      headers(headers) {}

CHttpRequest::~CHttpRequest() { ReleaseHeaders(); }

// Setting the pointer to null lets the destructor call this again after Complete has already done
// so.
void CHttpRequest::ReleaseHeaders() {
  if (headers != nullptr) {
    curl_slist_free_all(headers);
    headers = nullptr;
  }
}

CHttpClient& CHttpClient::GetInstance() {
  static CHttpClient instance;
  return instance;
}

CHttpClient::CHttpClient() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  // Never more connections than the host queues let transfers run, so that no
  // transfer waits inside libcurl for a connection while its time-out runs.
  curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kMaxHostTransfers));
  // Started last, because the worker uses multi_ at once.
  worker_thread_ = std::thread(&CHttpClient::WorkerLoop, this);
}

CHttpClient::~CHttpClient() {
  // The worker must have ended before multi_ is freed.
  Stop();
  curl_multi_cleanup(multi_);
}

void CHttpClient::SetCaFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(CaFileLock());
  CaFile() = path;
}

std::string CHttpClient::GetCaFile() {
  std::lock_guard<std::mutex> hold(CaFileLock());
  return CaFile();
}

// Read when a handle is prepared, so transfers already started keep their old limits.
void CHttpClient::SetTimeouts(int connectSeconds, int totalSeconds) {
  connect_timeout_ = connectSeconds;
  timeout_ = totalSeconds;
}

// The 0 says only that the request was queued; the outcome comes through the callback.
// AddPostRequest is the one that returns the request's id.
int CHttpClient::AddGetRequest(const std::string& url, curl_slist* headers,
                               const CHttpRequestCallback& callback) {
  Enqueue(CHttpRequest::kGet, url, std::string(), headers, callback);
  return 0;
}

int64_t CHttpClient::AddPostRequest(const std::string& url, const std::string& body,
                                    curl_slist* headers, const CHttpRequestCallback& callback) {
  return Enqueue(CHttpRequest::kPost, url, body, headers, callback);
}

int CHttpClient::AddPutRequest(const std::string& url, curl_slist* headers,
                               const CHttpRequestCallback& callback) {
  Enqueue(CHttpRequest::kPut, url, std::string(), headers, callback);
  return 0;
}

int CHttpClient::AddDeleteRequest(const std::string& url, curl_slist* headers,
                                  const CHttpRequestCallback& callback) {
  Enqueue(CHttpRequest::kDelete, url, std::string(), headers, callback);
  return 0;
}

int64_t CHttpClient::Enqueue(int method, const std::string& url, const std::string& body,
                             curl_slist* headers, const CHttpRequestCallback& callback) {
  auto request = std::make_shared<CHttpRequest>(method, url, body, headers, callback);
  bool was_empty = false;
  {
    std::lock_guard<std::mutex> hold(pending_lock_);
    was_empty = pending_requests_.empty();
    pending_requests_.push_back(request);
  }
  // The worker takes the whole list at once: only the request that starts a
  // new list needs to wake it.
  if (was_empty) {
    curl_multi_wakeup(multi_);
  }
  // The local shared_ptr keeps the request alive even if the worker has already completed it.
  return request->id;
}

// Must not be called from a request callback: that runs on the worker, which would then join
// itself. A repeated call finds the thread no longer joinable and returns.
void CHttpClient::Stop() {
  std::lock_guard<std::mutex> hold(stop_lock_);
  // Set before the wake-up, so that the worker sees it when its poll returns.
  stop_flag_ = true;
  curl_multi_wakeup(multi_);
  if (worker_thread_.joinable()) {
    worker_thread_.join();
  }
}

void CHttpClient::WorkerLoop() {
  // The device's address is read once, here, so that signing a request never
  // waits for it on the caller's thread.
  GetMacAddress();
  while (!stop_flag_) {
    TakePending();
    int running = 0;
    CURLMcode code;
    do {
      code = curl_multi_perform(multi_, &running);
    } while (code == CURLM_CALL_MULTI_PERFORM);
    const bool finished = ReadFinished(multi_);
    if (stop_flag_) {
      break;
    }
    // Transfers started for finished ones move on in the next perform; waiting
    // first would stall them until the poll's time-out.
    if (!finished) {
      curl_multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
    }
  }
  // Handles go before the requests, since they hold raw pointers to the requests' bodies and
  // headers. Transfers cut off here do not get their callback.
  for (auto& entry : running_requests_) {
    curl_multi_remove_handle(multi_, entry.first);
    curl_easy_cleanup(entry.first);
  }
  running_requests_.clear();
  hosts_.clear();
  for (CURL* easy : idle_handles_) {
    curl_easy_cleanup(easy);
  }
  idle_handles_.clear();
}

void CHttpClient::TakePending() {
  std::list<std::shared_ptr<CHttpRequest>> local;
  {
    std::lock_guard<std::mutex> hold(pending_lock_);
    // Taking the list by swap frees the lock before any callback runs; a callback that adds a
    // request needs this same lock.
    local.swap(pending_requests_);
  }
  std::set<std::string> touched;
  for (auto& request : local) {
    if (!HeadersAreClean(request->headers)) {
      Complete(request, CURLE_BAD_FUNCTION_ARGUMENT);
      continue;
    }
    // Must come before the move below, which leaves request null.
    const std::string host = HostOfUrl(request->url);
    hosts_[host].waiting.push_back(std::move(request));
    touched.insert(host);
  }
  for (const auto& host : touched) {
    StartWaiting(host);
  }
}

// Fills the host's free slots in arrival order. Were the limit 2, three requests queued together
// would give two running and one waiting until a slot is freed.
void CHttpClient::StartWaiting(const std::string& host) {
  auto found = hosts_.find(host);
  if (found == hosts_.end()) {
    return;
  }
  HostQueue& queue = found->second;
  while (queue.running < kMaxHostTransfers && !queue.waiting.empty()) {
    std::shared_ptr<CHttpRequest> request = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    // A request that could not start has completed already and holds no slot.
    queue.running += Start(request) ? 1 : 0;
  }
  // Dropping an idle host keeps the map from growing with every host used. The queue reference is
  // invalid after this.
  if (queue.running == 0 && queue.waiting.empty()) {
    hosts_.erase(found);
  }
}

// False means that the request has already been completed with an error, so the caller must not
// complete it again.
bool CHttpClient::Start(const std::shared_ptr<CHttpRequest>& request) {
  CURL* easy = CreateEasyHandle(request);
  if (easy == nullptr) {
    Complete(request, CURLE_FAILED_INIT);
    return false;
  }
  running_requests_[easy] = request;
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    running_requests_.erase(easy);
    // Comes before Complete, which frees the header list that the handle still points at.
    ReleaseEasyHandle(easy);
    Complete(request, CURLE_FAILED_INIT);
    return false;
  }
  return true;
}

bool CHttpClient::ReadFinished(CURLM* multiHandle) {
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multiHandle, &left)) {
    if (message->msg != CURLMSG_DONE) {
      LOG_LINE(LV_ERR, u"bad request, result:{0}").AppendInt64(message->msg);
      continue;
    }
    CURL* easy = message->easy_handle;
    // Copied now, because the message is no longer valid once the handle is removed from multi_.
    int result = message->data.result;
    auto it = running_requests_.find(easy);
    if (it == running_requests_.end()) {
      continue;
    }
    // This copy keeps the request alive once its map entry is erased.
    auto request = it->second;
    running_requests_.erase(it);
    // Must be read before the handle is released. It is 0 if no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request->status);
    ReleaseEasyHandle(easy);
    const std::string host = HostOfUrl(request->url);
    // The entry still exists: StartWaiting erases a host only when nothing runs there, and this
    // transfer was counted until now.
    --hosts_[host].running;
    StartWaiting(host);
    Complete(request, result);
    finished = true;
  }
  return finished;
}

// The handle must be released first. The callback runs on the worker thread, so a slow one holds
// up all transfers, and it finds the request's headers already null.
void CHttpClient::Complete(const std::shared_ptr<CHttpRequest>& request, int result) {
  request->result = result;
  request->ReleaseHeaders();
  if (request->callback) {
    request->callback(request);
  }
}

// A handle has to leave multi_ before it is reused or freed. Reset clears its options but keeps
// its open connections.
void CHttpClient::ReleaseEasyHandle(CURL* easy) {
  curl_multi_remove_handle(multi_, easy);
  if (idle_handles_.size() >= kMaxIdleHandles) {
    curl_easy_cleanup(easy);
    return;
  }
  // Reset at once, so that an idle handle points at nothing of the request it served.
  curl_easy_reset(easy);
  idle_handles_.push_back(easy);
}

CURL* CHttpClient::CreateEasyHandle(const std::shared_ptr<CHttpRequest>& request) {
  CURL* easy = nullptr;
  if (idle_handles_.empty()) {
    easy = curl_easy_init();
  } else {
    easy = idle_handles_.back();
    idle_handles_.pop_back();
  }
  if (easy == nullptr) {
    return nullptr;
  }
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout_.load()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connect_timeout_.load()));
  switch (request->method) {
    case CHttpRequest::kPost:
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // libcurl does not copy the body, so it must stay unchanged until the handle is released;
      // running_requests_ keeps the request alive. The explicit size lets the body contain zero
      // bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->body.size()));
      break;
    case CHttpRequest::kPut:
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
      // Upload mode makes this a PUT. The read function and the size of 0 give it an empty body;
      // without the function libcurl would read from standard input.
      curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &EmptyUpload);
      curl_easy_setopt(easy, CURLOPT_READDATA, nullptr);
      curl_easy_setopt(easy, CURLOPT_INFILESIZE, 0L);
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
      break;
    case CHttpRequest::kDelete:
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
      // Replaces only the method word; the reply is still read as for a GET.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &DiscardData);
      break;
    // GET needs no option, as it is the default of a new or reset handle.
    default:
      break;
  }
  // The list is used in place, not copied, so it may be freed only after the handle is released.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
  // Built for the first transfer and then kept, so later changes to the version settings do not
  // show.
  if (user_agent_.empty()) {
    user_agent_ = BuildUserAgent();
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent_.c_str());
  // Refuses a reply whose announced length is too large; AppendReply also covers replies that
  // announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  ApplyTransferRules(easy);
  return easy;
}

// Blocks for up to 1200 ms, plus the wait for a probe already running. Returns libcurl's result,
// not the HTTP status: a 404 reply still gives 0, as the server answered.
int CHttpClient::ProbeUrl(const std::string& url) {
  static std::mutex probeLock;
  static CURL* probe = nullptr;
  std::lock_guard<std::mutex> hold(probeLock);
  // The handle is kept between calls, so a later probe can reuse an open connection.
  if (probe == nullptr) {
    InitCurlOnce();
    probe = curl_easy_init();
    if (probe == nullptr) {
      return CURLE_FAILED_INIT;
    }
  }
  curl_easy_setopt(probe, CURLOPT_URL, url.c_str());
  curl_easy_setopt(probe, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(probe, CURLOPT_CONNECTTIMEOUT_MS, kProbeTimeoutMs);
  curl_easy_setopt(probe, CURLOPT_TIMEOUT_MS, kProbeTimeoutMs);
  curl_easy_setopt(probe, CURLOPT_WRITEFUNCTION, &DiscardData);
  ApplyTransferRules(probe);
  return curl_easy_perform(probe);
}

// Reads the settings without a lock, which holds only if they are set before the first transfer is
// prepared.
std::string BuildUserAgent() {
  return "os/" + GetOsVersionName() + " da_version/" + ApiSettings::inner_version + " os_version/" +
         std::to_string(GetOsVersionNumber()) + " vexalore/" + ApiSettings::version +
         " device/PCMAC_" + GetMacAddress() + " api/" + ApiSettings::server_version;
}
