/*
 * Posts queued files to the store over HTTP, one at a time, on a thread that the constructor
 * starts and the destructor joins. Add puts a job in the queue under the mutex; Run takes it out,
 * hands it to Transfer without the lock and reports the outcome through the job's done. The
 * stopping flag is shared by all of them: it wakes the idle thread, aborts a running transfer from
 * curl's progress callback and makes the remaining jobs fail without being tried.
 */
#include "nos_uploader.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr long kConnectTimeoutS = 10;
// A transfer that moves less than a byte a second for this long fails.
constexpr long kStallTimeS = 30;
constexpr long kHttpOk = 200;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

// The answer may come in pieces, so each is appended. Returning less than was given would make
// curl fail the transfer.
size_t KeepAnswer(char* data, size_t size, size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

// Lives on Transfer's stack for one transfer; the pointers are borrowed.
struct ProgressState {
  const NosUploader::Job* job;
  const std::atomic<bool>* stopping;
  curl_off_t reported;
};

// A non-zero answer stops the transfer.
int ReportProgress(void* state, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
  auto* progress = static_cast<ProgressState*>(state);
  // Read without the mutex, since the destructor sets the flag while the transfer runs.
  if (*progress->stopping) {
    return 1;
  }
  // Curl calls this repeatedly, also when nothing moved, so only a changed count is passed on. The
  // total is 0 while it is unknown.
  if (total > 0 && sent != progress->reported && progress->job->progress) {
    progress->reported = sent;
    progress->job->progress(sent, total);
  }
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string NosUploader::StoreAddress(const std::string& hub_address) {
  const size_t scheme_end = hub_address.find("://");
  if (scheme_end == std::string::npos) {
    return std::string();
  }
  const std::string scheme = hub_address.substr(0, scheme_end);
  if (scheme != "wss" && scheme != "ws") {
    return std::string();
  }
  const size_t host_start = scheme_end + 3;
  const size_t host_end = hub_address.find('/', host_start);
  const std::string host = hub_address.substr(host_start, host_end - host_start);
  if (host.empty()) {
    return std::string();
  }
  return (scheme == "wss" ? "https://" : "http://") + host + "/nos/upload";
}

NosUploader::NosUploader(std::string store_address, std::string ca_file)
    : store_address_(std::move(store_address)), ca_file_(std::move(ca_file)) {
  // Started in the body, when the members that Run uses are already built.
  thread_ = std::thread([this] { Run(); });
}

// Blocks until the queue is drained, and done is still called for the remaining jobs, so whatever
// those callbacks use must outlive this call.
NosUploader::~NosUploader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that Run cannot miss the wake between testing its condition and going
    // to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void NosUploader::Add(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void NosUploader::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // An empty queue here means stopping. With jobs left the loop goes on, so that each gets its
      // done call.
      if (jobs_.empty()) {
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Json::Value reply(Json::objectValue);
    const int code = stopping_ ? static_cast<int>(kTransferFailed) : Transfer(job, &reply);
    // Runs on this thread with the mutex free, so the callback may call Add.
    if (job.done) {
      job.done(code, reply);
    }
  }
}

int NosUploader::Transfer(const Job& job, Json::Value* reply) {
  if (store_address_.empty()) {
    return kNoStore;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(job.local_file.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
    return kNoFile;
  }
  const long size = std::ftell(file.get());
  std::rewind(file.get());
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  // A size that cannot be told and a failed curl set-up also answer kNoFile.
  if (size < 0 || !curl) {
    return kNoFile;
  }
  const std::string name = BaseName(job.local_file);
  // Escaping keeps a space or an ampersand in the name from breaking the query.
  char* escaped = curl_easy_escape(curl.get(), name.c_str(), static_cast<int>(name.size()));
  const std::string url = store_address_ + "?name=" + (escaped != nullptr ? escaped : "");
  curl_free(escaped);
  // Appending returns the list's head, so the owner takes the list only after the loop. The empty
  // Expect header stops curl from adding its own and waiting for a go-ahead before the body.
  curl_slist* raw_headers = nullptr;
  for (const std::string& line :
       {std::string("Content-Type: application/octet-stream"), "X-Nos-Account: " + job.account,
        "X-Nos-Token: " + job.token, std::string("Expect:")}) {
    raw_headers = curl_slist_append(raw_headers, line.c_str());
  }
  std::unique_ptr<curl_slist, HeaderDeleter> headers(raw_headers);
  std::string answer;
  // Starting at -1 lets a count of 0 sent bytes be reported too.
  ProgressState progress{&job, &stopping_, -1};
  CURL* easy = curl.get();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // With the size known ahead, the body, pulled through ReadFile, needs no chunked encoding.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadFile);
  curl_easy_setopt(easy, CURLOPT_READDATA, file.get());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KeepAnswer);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  // Curl calls the progress function only when this is off, and stopping depends on that function.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &progress);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallTimeS);
  // Keeps curl from using signals for its time-outs, which would be unsound off the main thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A transfer stopped by ReportProgress ends here as well.
  if (curl_easy_perform(easy) != CURLE_OK) {
    return kTransferFailed;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // The answer is parsed only on status 200, and it must hold a non-empty url. Otherwise the reply
  // is emptied of anything parsed: status 403 is passed on as 403, while 302, or 200 without a
  // url, becomes kTransferFailed.
  if (status != kHttpOk ||
      !reader->parse(answer.data(), answer.data() + answer.size(), reply, &errors) ||
      !reply->isObject() || !(*reply)["url"].isString() || (*reply)["url"].asString().empty()) {
    *reply = Json::Value(Json::objectValue);
    return status >= 400 ? static_cast<int>(status) : kTransferFailed;
  }
  return static_cast<int>(kHttpOk);
}
