/*
 * Carries out HTTP transfers on one background thread that drives a curl multi handle. Post queues
 * a request under mutex_ and wakes the thread, which sets up an easy handle for it, moves the data
 * and completes the request with a success flag and the response code. The queue, the stop flag,
 * the caps and the CA path are shared under mutex_, while running_ is used by the engine thread
 * without a lock. Start has to come before Post, or the request fails at once.
 */
#include "platform/nim/http_engine.h"

#include <curl/curl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

const char kDefaultCaFile[] = "all.pem";
// Bounds on what one transfer may bring, counted after decompression: a reply
// kept in memory, and a body written to a file.
constexpr size_t kMaxReplyBytes = 16 * 1024 * 1024;
// The cast comes first so that the product, 4294967296, is computed in curl_off_t and not in int.
constexpr curl_off_t kMaxFileBytes = curl_off_t(4) * 1024 * 1024 * 1024;

// The file's bound: the request's own when it set a smaller one.
curl_off_t FileBound(const HttpRequest& request) {
  return request.max_file_bytes > 0 ? std::min<curl_off_t>(request.max_file_bytes, kMaxFileBytes)
                                    : kMaxFileBytes;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
  auto* request = static_cast<HttpRequest*>(target);
  request->file_bytes += static_cast<curl_off_t>(size * count);
  // Returning fewer bytes than curl handed over makes it end the transfer with a write error; a
  // short fwrite below has the same effect.
  if (request->file_bytes > FileBound(*request)) {
    return 0;
  }
  return std::fwrite(data, size, count, request->file) * size;
}

size_t WriteToReply(char* data, size_t size, size_t count, void* target) {
  std::string& reply = static_cast<HttpRequest*>(target)->reply;
  // With 16777000 bytes held, a chunk of 1000 would pass the bound of 16777216, so none of it is
  // appended and the transfer fails.
  if (reply.size() + size * count > kMaxReplyBytes) {
    return 0;
  }
  reply.append(data, size * count);
  return size * count;
}

int ReportProgress(void* target, curl_off_t dl_total, curl_off_t dl_now, curl_off_t ul_total,
                   curl_off_t ul_now) {
  auto* request = static_cast<HttpRequest*>(target);
  if (request->progress_cb != nullptr) {
    // The callback gets the upload figures first, the reverse of curl's order. It runs on the
    // engine thread, so a slow one holds up the other transfers.
    request->progress_cb(request->progress_user_data, static_cast<double>(ul_total),
                         static_cast<double>(ul_now), static_cast<double>(dl_total),
                         static_cast<double>(dl_now));
  }
  return 0;
}

size_t EngineReadBody(char* out, size_t size, size_t count, void* source) {
  return static_cast<HttpRequest*>(source)->ReadBody(out, size * count);
}

int EngineSeekBody(void* source, curl_off_t offset, int origin) {
  // Curl seeks when it must send the body again, for instance after a redirect; only offsets from
  // the start are supported.
  return origin == SEEK_SET && static_cast<HttpRequest*>(source)->SeekBody(offset)
             ? CURL_SEEKFUNC_OK
             : CURL_SEEKFUNC_FAIL;
}

// A short hidden name beside the target, so that a target name of any allowed
// length still leaves room for it.
std::string TempPathFor(const std::string& path) {
  unsigned char random[6];
  RAND_bytes(random, sizeof(random));
  char name[32];
  std::snprintf(name, sizeof(name), ".%02x%02x%02x%02x%02x%02x.part", random[0], random[1],
                random[2], random[3], random[4], random[5]);
  // For "/a/b.txt" this keeps "/a/", so the temporary file shares the target's directory and the
  // final rename need not cross file systems. Without a slash the bare name is used.
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

bool IsSuccessCode(long code) { return code >= 200 && code < 300; }

}  // namespace

HttpEngine& HttpEngine::Instance() {
  // Never deleted, so the engine stays usable while other static objects are destroyed at exit.
  static HttpEngine* engine = new HttpEngine();
  return *engine;
}

void HttpEngine::Start() {
  // Held through all of Start and Stop, always taken before mutex_. Without it, Start could see
  // the emptied thread_ and replace multi_ while Stop is still joining.
  std::lock_guard<std::mutex> lifecycle(lifecycle_mutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.joinable()) {
    return;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void HttpEngine::Stop() {
  std::lock_guard<std::mutex> lifecycle(lifecycle_mutex_);
  // Taken out under the lock, so that Post sees either the running thread or none.
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
      return;
    }
    stopping_ = true;
    curl_multi_wakeup(multi_);
    thread.swap(thread_);
  }
  // Joined without mutex_, which the engine thread needs in order to finish. Stop must not be
  // called on the engine thread itself, as it would then wait for itself.
  thread.join();
  std::lock_guard<std::mutex> lock(mutex_);
  // The multi handle may go only now that the thread using it has ended; a Post in the meantime
  // found thread_ empty and did not touch it.
  curl_multi_cleanup(multi_);
  multi_ = nullptr;
}

void HttpEngine::SetCaFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  ca_file_ = path;
}

void HttpEngine::SetLowSpeedTimeCap(long seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  low_speed_time_cap_ = seconds > 0 ? seconds : 0;
}

void HttpEngine::SetTimeoutCap(long milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  timeout_cap_ms_ = milliseconds > 0 ? milliseconds : 0;
}

long HttpEngine::TimeoutMs(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With a cap of 5000, a request for 30000 gets 5000. A request with 0 keeps it, which curl takes
  // as no time limit.
  return timeout_cap_ms_ > 0 && request.timeout_ms > 0
             ? std::min(request.timeout_ms, timeout_cap_ms_)
             : request.timeout_ms;
}

long HttpEngine::LowSpeedTime(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  return low_speed_time_cap_ > 0 ? std::min(request.low_speed_time, low_speed_time_cap_)
                                 : request.low_speed_time;
}

int HttpEngine::Post(std::unique_ptr<HttpRequest> request) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable() || stopping_) {
    // Unlocked first, so that completion code may call the engine again without deadlock. Here
    // completion happens on the caller's thread, before Post returns.
    lock.unlock();
    request->Complete(false, 0);
    return -1;
  }
  request->id = next_id_++;
  const int id = request->id;
  incoming_.push_back(std::move(request));
  // Called with the lock held, so Stop cannot free multi_ between the check above and this call.
  curl_multi_wakeup(multi_);
  return id;
}

void HttpEngine::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        break;
      }
    }
    StartTransfers();
    int still_running = 0;
    curl_multi_perform(multi_, &still_running);
    FinishTransfers();
    // Sleeps until a socket is ready, a wake-up comes or a second passes. Curl remembers a wake-up
    // sent before the poll begins, so a request posted just after StartTransfers is not left
    // waiting.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& entry : running_) {
    curl_multi_remove_handle(multi_, entry.first);
    // Any code but CURLE_OK reports failure and removes a partial file. Finish leaves running_
    // unchanged, which keeps this iteration valid.
    Finish(entry.first, CURLE_ABORTED_BY_CALLBACK);
  }
  running_.clear();
  std::deque<std::unique_ptr<HttpRequest>> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Post adds nothing once stopping_ is set, so this takes the last of the queue.
    left.swap(incoming_);
  }
  for (auto& request : left) {
    request->Complete(false, 0);
  }
}

void HttpEngine::StartTransfers() {
  std::deque<std::unique_ptr<HttpRequest>> fresh;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fresh.swap(incoming_);
  }
  for (auto& request : fresh) {
    void* easy = request->refused ? nullptr : Configure(request.get());
    if (easy == nullptr) {
      request->CloseBodyFiles();
      request->Complete(false, 0);
      continue;
    }
    curl_multi_add_handle(multi_, easy);
    // Moving the unique_ptr does not move the request, so the pointers given to curl in Configure
    // stay valid.
    running_[easy] = std::move(request);
  }
}

void HttpEngine::FinishTransfers() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    // Handle and result are copied out first, because removing the handle invalidates the message.
    CURL* easy = message->easy_handle;
    const int code = message->data.result;
    curl_multi_remove_handle(multi_, easy);
    Finish(easy, code);
    running_.erase(easy);
  }
}

void* HttpEngine::Configure(HttpRequest* request) {
  if (!request->OpenBodyFiles()) {
    return nullptr;
  }
  if (!request->file_path.empty()) {
    request->temp_path = TempPathFor(request->file_path);
    request->file = std::fopen(request->temp_path.c_str(), "wb");
    if (request->file == nullptr) {
      return nullptr;
    }
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    return nullptr;
  }
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  // Never a local file or another protocol, not even through a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string ca_file;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ca_file = ca_file_;
  }
  // The default name is relative to the working directory; if it is not readable there either,
  // curl's built-in CA setting stays in force.
  if (ca_file.empty() && access(kDefaultCaFile, R_OK) == 0) {
    ca_file = kDefaultCaFile;
  }
  if (!ca_file.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_PROXY, request->proxy.c_str());
  // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, TimeoutMs(*request));
  if (request->low_speed_limit > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request->low_speed_limit);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, LowSpeedTime(*request));
  }
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_slist* headers = nullptr;
  for (const auto& header : request->headers) {
    headers = curl_slist_append(headers, (header.first + ": " + header.second).c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // Curl does not copy the header list, so it must live as long as the transfer; the private
  // pointer lets Finish find and free it.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, headers);
  if (request->post && !request->pieces.empty()) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, EngineReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, request);
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, EngineSeekBody);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, request);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->BodySize()));
  } else if (request->post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying the bytes, so the body must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->body.size()));
  }
  if (request->file != nullptr) {
    // This option works on the size the server announces; WriteToFile counts what really arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, FileBound(*request));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
  } else {
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToReply);
  }
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
  // Curl calls the progress function only when this option is switched off.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request);
  return easy;
}

void HttpEngine::Finish(void* easy, int curl_code) {
  // The entry must still be in running_, so callers erase it after this call, not before.
  HttpRequest* request = running_[easy].get();
  long response_code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response_code);
  curl_slist* headers = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&headers));
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  request->CloseBodyFiles();
  bool ok = curl_code == CURLE_OK;
  if (request->file != nullptr) {
    const bool closed = std::fclose(request->file) == 0;
    request->file = nullptr;
    // The order matters: closing can reveal a late write error, and the target is replaced only
    // after every earlier check passed. A 404 therefore leaves an existing target as it was.
    ok = ok && closed && IsSuccessCode(response_code) &&
         std::rename(request->temp_path.c_str(), request->file_path.c_str()) == 0;
    if (!ok) {
      std::remove(request->temp_path.c_str());
    }
  }
  // For a reply kept in memory, ok means only that the transfer completed: a 404 arrives here with
  // ok true and code 404.
  request->Complete(ok, static_cast<int>(response_code));
}
