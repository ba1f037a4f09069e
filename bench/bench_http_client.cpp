// N small signed GET requests through CHttpClient and the same N through a
// plain libcurl multi loop, both against a minimal keep-alive HTTP server on
// loopback that this program runs itself. Prints both rates and the ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "foundation/app_config.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/https_client.h"

namespace {

constexpr int kRequests = 5000;
constexpr int kRounds = 3;
constexpr long kMaxHostConnections = 32;

// Answers every request on every connection with one small JSON reply.
class TinyServer {
public:
  TinyServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    listen(listen_, 1024);
    socklen_t len = sizeof(addr);
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this]() { Run(); });
  }
  ~TinyServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  int Port() const { return port_; }

private:
  void Run() {
    const std::string body = R"({"code":0,"msg":"","data":{"ok":true}})";
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    std::map<int, std::string> buffers;
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const auto& entry : buffers) {
        fds.push_back({entry.first, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) {
        continue;
      }
      if (fds[0].revents & POLLIN) {
        int client = accept(listen_, nullptr, nullptr);
        if (client >= 0) {
          buffers[client];
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
          continue;
        }
        char chunk[16384];
        ssize_t n = read(fds[i].fd, chunk, sizeof(chunk));
        if (n <= 0) {
          close(fds[i].fd);
          buffers.erase(fds[i].fd);
          continue;
        }
        std::string& buffer = buffers[fds[i].fd];
        buffer.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) != std::string::npos) {
          buffer.erase(0, end + 4);
          if (write(fds[i].fd, reply.data(), reply.size()) < 0) {
            break;
          }
        }
      }
    }
    for (const auto& entry : buffers) {
      close(entry.first);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct SignedRequest {
  std::string url;
  std::vector<std::string> headers;
};

std::vector<SignedRequest> MakeRequests(int count) {
  std::vector<SignedRequest> requests;
  for (int i = 0; i < count; ++i) {
    ApiParams params{{"n", std::to_string(i)}, {"page", "1"}};
    ApiCaller caller;
    SignedRequest request;
    request.url = caller.BuildUrl("/bench/item", params);
    request.headers = {"Accept: */*",
                       ApiCaller::GetTokenHeader(),
                       ApiCaller::GetAuthHeader(),
                       "tv-nonce: " + params["ts"],
                       "tv-sign: " + params["sign"],
                       "tv-access-key: vexa"};
    requests.push_back(request);
  }
  return requests;
}

curl_slist* HeaderList(const SignedRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& line : request.headers) {
    list = curl_slist_append(list, line.c_str());
  }
  return list;
}

double ThroughClient(const std::vector<SignedRequest>& requests) {
  std::mutex lock;
  std::condition_variable done;
  int left = static_cast<int>(requests.size());
  auto begin = std::chrono::steady_clock::now();
  for (const auto& request : requests) {
    CHttpClient::GetInstance().AddGetRequest(request.url, HeaderList(request),
                                             [&](const std::shared_ptr<CHttpRequest>&) {
                                               std::lock_guard<std::mutex> hold(lock);
                                               if (--left == 0) {
                                                 done.notify_one();
                                               }
                                             });
  }
  std::unique_lock<std::mutex> hold(lock);
  done.wait(hold, [&]() { return left == 0; });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

double ThroughPlainMulti(const std::vector<SignedRequest>& requests) {
  auto begin = std::chrono::steady_clock::now();
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
  std::vector<std::string> replies(requests.size());
  std::vector<curl_slist*> lists;
  for (size_t i = 0; i < requests.size(); ++i) {
    CURL* easy = curl_easy_init();
    curl_slist* list = HeaderList(requests[i]);
    lists.push_back(list);
    curl_easy_setopt(easy, CURLOPT_URL, requests[i].url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, BuildUserAgent().c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &replies[i]);
    curl_multi_add_handle(multi, easy);
  }
  int running = 1;
  size_t finished = 0;
  while (finished < requests.size()) {
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) {
        curl_multi_remove_handle(multi, message->easy_handle);
        curl_easy_cleanup(message->easy_handle);
        ++finished;
      }
    }
    if (finished < requests.size()) {
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
  curl_multi_cleanup(multi);
  for (curl_slist* list : lists) {
    curl_slist_free_all(list);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_ALL);
  TinyServer server;
  ApiSettings::port = server.Port();
  ApiSettings::sign_key = "bench-signing-key";
  ApiSettings::context = "/api";
  AppConfig::SetApiHost("http://127.0.0.1");
  std::vector<SignedRequest> requests = MakeRequests(kRequests);

  double clientBest = 1e9;
  double plainBest = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    plainBest = std::min(plainBest, ThroughPlainMulti(requests));
    clientBest = std::min(clientBest, ThroughClient(requests));
  }
  CHttpClient::GetInstance().Stop();
  double clientRate = kRequests / clientBest;
  double plainRate = kRequests / plainBest;
  std::printf("requests per round: %d (best of %d rounds)\n", kRequests, kRounds);
  std::printf("CHttpClient:       %10.0f requests/s\n", clientRate);
  std::printf("plain libcurl:     %10.0f requests/s\n", plainRate);
  std::printf("ratio client/plain: %.3f\n", clientRate / plainRate);
  return 0;
}
