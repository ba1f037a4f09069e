// Signed GET requests through CHttpClient against a plain libcurl loop, for
// 1,000, 5,000 and 10,000 requests: over plain HTTP to a small keep-alive
// server of this program's own on a core of its own (so that the server is not what is measured),
// and over HTTPS to the development service. The plain loop builds the
// User-Agent once, keeps at most kWindow transfers in flight, reuses finished
// transfer handles as the client does and sets the same transfer options. Every reply is checked
// against its request. Prints, for each size, min/median/max over the repeats of both times and of
// their ratio, p50 and p99 latency (from the moment a request is handed over
// until its reply is read) and the growth of resident memory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "bench/loopback_listener.h"
#include "bench/spread.h"
#include "foundation/app_config.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/https_client.h"
#include "tests/support/dev_service_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<int> kSizes = {1000, 5000, 10000};
const std::vector<int> kShortSizes = {100};
// One repeat over loopback lasts from 30 ms to a few seconds, and on a busy machine
// its ratio swings from about 0.6x to 2x: the median wants many repeats.
constexpr int kDefaultRepeats = 11;
// As many transfers as the client keeps running towards one host.
constexpr int kWindow = 32;
constexpr long kConnectTimeoutS = 20;
constexpr long kTimeoutS = 30;

// The bench's own server gets a core of its own and the side being timed the others. Left
// to the scheduler, the server and the timed side shared one core in some runs and not in
// others, and a run's ratio came out near 0.6x or near 1.7x by that alone.
class CorePlacement {
public:
  CorePlacement() {
    CPU_ZERO(&all_);
    sched_getaffinity(0, sizeof(all_), &all_);
    if (CPU_COUNT(&all_) < 2) {
      return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        server_cpu_ = cpu;
      }
    }
    cpu_set_t rest = all_;
    CPU_CLR(server_cpu_, &rest);
    SetEveryThread(rest);
  }
  // The threads started meanwhile, the client's among them, get every core back.
  ~CorePlacement() { SetEveryThread(all_); }

  // -1 when the process has one core only.
  int ServerCpu() const { return server_cpu_; }

  static void PinCallingThread(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof(one), &one);
  }

private:
  static void SetEveryThread(const cpu_set_t& set) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      sched_setaffinity(std::stoi(task.path().filename().string()), sizeof(set), &set);
    }
  }

  cpu_set_t all_;
  int server_cpu_ = -1;
};

// Answers every request with one small JSON reply that quotes the request target.
class TinyServer {
public:
  // cpu: the core the server keeps to, or -1.
  explicit TinyServer(int cpu) {
    listen_ = ListenOnLoopback(SOCK_NONBLOCK, 1024, &port_);
    thread_ = std::thread([this, cpu]() {
      if (cpu >= 0) {
        CorePlacement::PinCallingThread(cpu);
      }
      Run();
    });
  }
  ~TinyServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  int Port() const { return port_; }

private:
  static std::string Reply(const std::string& head) {
    const size_t begin = head.find(' ') + 1;
    const size_t end = head.find(' ', begin);
    const std::string body =
        R"({"code":0,"msg":"","data":{"query":")" + head.substr(begin, end - begin) + "\"}}";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  void Serve(int fd, std::map<int, std::string>& buffers) {
    char chunk[16384];
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n <= 0) {
      close(fd);
      buffers.erase(fd);
      return;
    }
    std::string& buffer = buffers[fd];
    buffer.append(chunk, static_cast<size_t>(n));
    size_t end;
    std::string out;
    while ((end = buffer.find("\r\n\r\n")) != std::string::npos) {
      out += Reply(buffer.substr(0, end));
      buffer.erase(0, end + 4);
    }
    if (!out.empty() && write(fd, out.data(), out.size()) < 0) {
      close(fd);
      buffers.erase(fd);
    }
  }

  void Run() {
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
        int client;
        while ((client = accept4(listen_, nullptr, nullptr, 0)) >= 0) {
          int one = 1;
          setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
          buffers[client];
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
          Serve(fds[i].fd, buffers);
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
  std::string expected;
};

std::vector<SignedRequest> MakeRequests(int count) {
  std::vector<SignedRequest> requests;
  for (int i = 0; i < count; ++i) {
    ApiParams params{{"n", std::to_string(i)}};
    ApiCaller caller;
    SignedRequest request;
    request.url = caller.BuildUrl("/test/echo", params);
    request.headers = {"Accept: */*",
                       ApiCaller::GetTokenHeader(),
                       ApiCaller::GetAuthHeader(),
                       "tv-nonce: " + params["ts"],
                       "tv-sign: " + params["sign"],
                       "tv-access-key: vexa"};
    request.expected = "n=" + std::to_string(i) + "&";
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

struct Run {
  double seconds = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  long growthKib = 0;
  int bad = 0;
};

// Latencies are filled per request; a failed or mismatched reply counts as bad.
void Summarise(Run& run, const std::vector<double>& latencies, Clock::time_point begin) {
  run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  run.p50Ms = Percentile(latencies, 50);
  run.p99Ms = Percentile(latencies, 99);
}

Run ThroughClient(const std::vector<SignedRequest>& requests) {
  Run run;
  MemoryWatch memory;
  std::vector<double> latencies(requests.size());
  std::mutex lock;
  std::condition_variable done;
  size_t left = requests.size();
  std::atomic<int> bad{0};
  const auto begin = Clock::now();
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto handed = Clock::now();
    CHttpClient::GetInstance().AddGetRequest(
        requests[i].url, HeaderList(requests[i]),
        [&, i, handed](const std::shared_ptr<CHttpRequest>& reply) {
          latencies[i] = MsSince(handed);
          if (reply->result != CURLE_OK ||
              reply->response.find(requests[i].expected) == std::string::npos) {
            ++bad;
          }
          std::lock_guard<std::mutex> hold(lock);
          if (--left == 0) {
            done.notify_one();
          }
        });
  }
  std::unique_lock<std::mutex> hold(lock);
  done.wait(hold, [&]() { return left == 0; });
  Summarise(run, latencies, begin);
  run.growthKib = memory.GrowthKib();
  run.bad = bad;
  return run;
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct PlainTransfer {
  size_t index = 0;
  curl_slist* headers = nullptr;
  std::string reply;
};

// The loop's multi handle and its finished transfer handles, reset and kept for the next
// transfers as the client keeps them. Like the client's, they live across repeats, so both
// start each repeat with the connections the last one left open.
struct PlainHandles {
  PlainHandles() : multi(curl_multi_init()) {
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kWindow));
  }
  ~PlainHandles() {
    for (CURL* easy : idle) {
      curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
  }
  PlainHandles(const PlainHandles&) = delete;
  PlainHandles& operator=(const PlainHandles&) = delete;

  CURLM* const multi;
  std::vector<CURL*> idle;
};

PlainHandles& Plain() {
  static PlainHandles handles;
  return handles;
}

CURL* PlainEasy(const SignedRequest& request, PlainTransfer* transfer, const std::string& userAgent,
                const std::string& caFile) {
  std::vector<CURL*>& idle = Plain().idle;
  CURL* easy = idle.empty() ? curl_easy_init() : idle.back();
  if (!idle.empty()) {
    idle.pop_back();
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutS);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->reply);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  return easy;
}

// The anchor: every request waits in the loop's own list from the start and at
// most kWindow are in the multi handle at a time.
Run ThroughPlainLoop(const std::vector<SignedRequest>& requests, const std::string& caFile) {
  Run run;
  MemoryWatch memory;
  std::vector<double> latencies(requests.size());
  // Built before the clock starts: the client builds its own once, before any repeat.
  const std::string userAgent = BuildUserAgent();
  const auto begin = Clock::now();
  CURLM* const multi = Plain().multi;
  size_t next = 0;
  size_t finished = 0;
  int inFlight = 0;
  while (finished < requests.size()) {
    while (inFlight < kWindow && next < requests.size()) {
      auto* transfer = new PlainTransfer{next, HeaderList(requests[next]), std::string()};
      curl_multi_add_handle(multi, PlainEasy(requests[next], transfer, userAgent, caFile));
      ++next;
      ++inFlight;
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    const size_t finishedBefore = finished;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      // The message belongs to the handle: read it before the handle goes.
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      PlainTransfer* transfer = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
      latencies[transfer->index] = MsSince(begin);
      if (result != CURLE_OK ||
          transfer->reply.find(requests[transfer->index].expected) == std::string::npos) {
        ++run.bad;
      }
      curl_multi_remove_handle(multi, easy);
      if (Plain().idle.size() < static_cast<size_t>(kWindow)) {
        curl_easy_reset(easy);
        Plain().idle.push_back(easy);
      } else {
        curl_easy_cleanup(easy);
      }
      curl_slist_free_all(transfer->headers);
      delete transfer;
      ++finished;
      --inFlight;
    }
    // A transfer that waited for a connection moves on only in the next
    // perform; waiting first would stall it until the poll's time-out.
    if (finished == finishedBefore) {
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
  Summarise(run, latencies, begin);
  run.growthKib = memory.GrowthKib();
  return run;
}

// Returns false when any reply was missing or wrong.
bool Sweep(const char* transport, const std::string& host, const std::string& caFile,
           const std::vector<int>& sizes, int repeats) {
  AppConfig::SetApiHost(host);
  CHttpClient::SetCaFile(caFile);
  bool allGood = true;
  std::printf("%s (%s), %d repeats, window %d\n", transport, host.c_str(), repeats, kWindow);
  for (int size : sizes) {
    const std::vector<SignedRequest> requests = MakeRequests(size);
    std::vector<Run> plain;
    std::vector<Run> client;
    std::vector<double> ratios;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      // Alternating the order keeps a warm-up or a slow moment from favouring one side.
      if (repeat % 2 == 0) {
        plain.push_back(ThroughPlainLoop(requests, caFile));
        client.push_back(ThroughClient(requests));
      } else {
        client.push_back(ThroughClient(requests));
        plain.push_back(ThroughPlainLoop(requests, caFile));
      }
      ratios.push_back(client.back().seconds / plain.back().seconds);
      allGood = allGood && plain.back().bad == 0 && client.back().bad == 0;
    }
    std::printf("  %d requests\n", size);
    PrintSpread("plain loop time", Over(plain, [](const Run& r) { return r.seconds; }), "s");
    PrintSpread("client time", Over(client, [](const Run& r) { return r.seconds; }), "s");
    PrintSpread("ratio client/plain", SpreadOf(ratios), "x");
    PrintSpread("plain p50 latency", Over(plain, [](const Run& r) { return r.p50Ms; }), "ms");
    PrintSpread("client p50 latency", Over(client, [](const Run& r) { return r.p50Ms; }), "ms");
    PrintSpread("plain p99 latency", Over(plain, [](const Run& r) { return r.p99Ms; }), "ms");
    PrintSpread("client p99 latency", Over(client, [](const Run& r) { return r.p99Ms; }), "ms");
    PrintSpread("plain memory growth",
                Over(plain, [](const Run& r) { return r.growthKib / 1024.0; }), "MiB");
    PrintSpread("client memory growth",
                Over(client, [](const Run& r) { return r.growthKib / 1024.0; }), "MiB");
    const int bad = static_cast<int>(Over(plain, [](const Run& r) { return r.bad; }).max +
                                     Over(client, [](const Run& r) { return r.bad; }).max);
    if (bad > 0) {
      std::printf("    WRONG OR MISSING REPLIES: up to %d in one run\n", bad);
    }
  }
  return allGood;
}

}  // namespace

int main(int argc, char** argv) {
  // "--repeats N" in place of kDefaultRepeats; "--short" for one small size once.
  const bool shortRun = ShortRun(argc, argv);
  const int repeats = shortRun ? 1 : Option(argc, argv, "--repeats", kDefaultRepeats);
  const std::vector<int>& sizes = shortRun ? kShortSizes : kSizes;
  curl_global_init(CURL_GLOBAL_ALL);
  setenv("VEXA_SOURCE_DIR", VEXA_SOURCE_DIR, 0);
  ApiSettings::sign_key = "bench-signing-key";
  ApiSettings::context = "/api";
  bool allGood = true;
  {
    const CorePlacement placement;
    TinyServer server(placement.ServerCpu());
    ApiSettings::port = server.Port();
    allGood =
        Sweep("HTTP, the bench's own server", "http://127.0.0.1", "all.pem", sizes, repeats) &&
        allGood;
  }
  DevServiceProcess service;
  if (!service.started()) {
    std::printf("the development service did not start\n");
    return 1;
  }
  ApiSettings::port = service.port();
  allGood =
      Sweep("HTTPS, the development service", "https://localhost:" + std::to_string(service.port()),
            service.caFile(), sizes, repeats) &&
      allGood;
  CHttpClient::GetInstance().Stop();
  return allGood ? 0 : 1;
}
