#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
};

// Performs every asynchronous API request on one worker thread through one
// libcurl multi handle; completions run on that worker thread.
class CHttpClient {
public:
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

  int64_t Enqueue(int method, const std::string& url, const std::string& body, curl_slist* headers,
                  const CHttpRequestCallback& callback);
  void WorkerLoop();
  void StartPending(CURLM* multi);
  void ReadFinished(CURLM* multi);
  CURL* CreateEasyHandle(const std::shared_ptr<CHttpRequest>& request);
  static void Complete(const std::shared_ptr<CHttpRequest>& request, int result);

  std::atomic<int> connect_timeout_{20};
  std::atomic<int> timeout_{30};
  std::list<std::shared_ptr<CHttpRequest>> pending_requests_;
  std::mutex pending_lock_;
  std::map<CURL*, std::shared_ptr<CHttpRequest>> running_requests_;
  CURLM* multi_ = nullptr;
  std::thread worker_thread_;
  std::atomic<bool> stop_flag_{false};
  std::mutex stop_lock_;
};

// The User-Agent text of every API request.
std::string BuildUserAgent();

// True when a header line holds CR, LF or another control character.
bool HeaderHasControlChars(const std::string& line);
