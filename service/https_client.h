#pragma once

#include <atomic>
#include <deque>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

struct CHttpRequest;
using CHttpRequestCallback = std::function<void(const std::shared_ptr<CHttpRequest>&)>;

// One queued request, shared by the queue, the worker and the completion.
struct CHttpRequest {
  enum Method { kGet = 0, kPost = 1, kPut = 2, kDelete = 3 };

  CHttpRequest(int method, const std::string& url, const std::string& body, curl_slist* headers,
               const CHttpRequestCallback& callback);
  ~CHttpRequest();
  CHttpRequest(const CHttpRequest&) = delete;
  CHttpRequest& operator=(const CHttpRequest&) = delete;

  // Frees the header list once the transfer no longer needs it.
  void ReleaseHeaders();

  const int64_t id;
  const int method;
  const std::string url;
  const std::string body;
  std::string response;
  CHttpRequestCallback callback;
  curl_slist* headers = nullptr;
  int result = 90;
  // The HTTP status of the reply; 0 when none arrived.
  long status = 0;
};

// Performs every asynchronous API request on one worker thread through one
// libcurl multi handle; completions run on that worker thread. Requests wait in
// the client's own queue until their host has a free transfer slot, so a
// request's time-out counts only from the moment it can run.
class CHttpClient {
public:
  // Transfers running towards one host (scheme and authority) at a time.
  static constexpr int kMaxHostTransfers = 32;
  // A reply (after decompression) longer than this fails with CURLE_WRITE_ERROR.
  static constexpr size_t kMaxReplyBytes = 16 * 1024 * 1024;

  static CHttpClient& GetInstance();

  int AddGetRequest(const std::string& url, curl_slist* headers,
                    const CHttpRequestCallback& callback);
  int64_t AddPostRequest(const std::string& url, const std::string& body, curl_slist* headers,
                         const CHttpRequestCallback& callback);
  int AddPutRequest(const std::string& url, curl_slist* headers,
                    const CHttpRequestCallback& callback);
  int AddDeleteRequest(const std::string& url, curl_slist* headers,
                       const CHttpRequestCallback& callback);

  // Ends the worker; requests still queued or in flight never complete.
  void Stop();

  // One blocking transfer on the caller's thread; the libcurl result code.
  static int ProbeUrl(const std::string& url);

  // The CA bundle that verifies servers ("all.pem" beside the program unless
  // a setting names another file).
  static void SetCaFile(const std::string& path);
  static std::string GetCaFile();

  void SetTimeouts(int connectSeconds, int totalSeconds);

  virtual ~CHttpClient();

private:
  CHttpClient();

  // Requests of one host that wait for a slot, and how many of its transfers run.
  struct HostQueue {
    std::deque<std::shared_ptr<CHttpRequest>> waiting;
    int running = 0;
  };

  int64_t Enqueue(int method, const std::string& url, const std::string& body, curl_slist* headers,
                  const CHttpRequestCallback& callback);
  void WorkerLoop();
  void TakePending();
  void StartWaiting(const std::string& host);
  // False when the request could not start (it has completed with a failure).
  bool Start(const std::shared_ptr<CHttpRequest>& request);
  // True when a transfer finished.
  bool ReadFinished(CURLM* multi);
  CURL* CreateEasyHandle(const std::shared_ptr<CHttpRequest>& request);
  // Takes the handle out of the multi handle and keeps it for the next request,
  // or frees it when enough are kept already.
  void ReleaseEasyHandle(CURL* easy);
  static void Complete(const std::shared_ptr<CHttpRequest>& request, int result);

  std::atomic<int> connect_timeout_{20};
  std::atomic<int> timeout_{30};
  std::list<std::shared_ptr<CHttpRequest>> pending_requests_;
  std::mutex pending_lock_;
  // Worker-thread state: no lock.
  std::map<std::string, HostQueue> hosts_;
  std::map<CURL*, std::shared_ptr<CHttpRequest>> running_requests_;
  // Finished handles, reset, for later requests.
  std::vector<CURL*> idle_handles_;
  std::string user_agent_;
  CURLM* multi_ = nullptr;
  std::thread worker_thread_;
  std::atomic<bool> stop_flag_{false};
  std::mutex stop_lock_;
};

// The User-Agent text of every API request.
std::string BuildUserAgent();

// Scheme and authority of a URL, lower-case ("https://host:port"); the key of its
// host queue.
std::string HostOfUrl(const std::string& url);

// What every transfer of the service road is held to: http(s) only, also through
// redirects; TLS 1.2 or newer, verified against the CA file.
void ApplyTransferRules(CURL* easy);

// True when a header line holds CR, LF or another control character.
bool HeaderHasControlChars(const std::string& line);
