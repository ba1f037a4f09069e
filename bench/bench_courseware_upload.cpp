// A deck's multipart upload through the API road (ApiCaller::AsyncUploadFiles over
// the IM SDK's HTTP tools) against a plain libcurl POST of the same file as a
// curl_mime part read from disk, for files of 8, 96 and 200 MiB sent over plain
// HTTP to a receiver of this program's own. The receiver digests the file part of
// every body as it arrives (SHA-256) and keeps nothing; each upload's digest and
// length are checked against the file's.
// Prints, for each size, min/median/max over the repeats of both times and of their
// ratio, and the peak growth of resident memory during each upload, also as a
// multiple of the file size (the goal: it does not grow with the file).
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <openssl/evp.h>

#include "bench/loopback_listener.h"
#include "bench/spread.h"
#include "foundation/base_thread_manager.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_http.h"
#include "service/api_caller.h"
#include "service/api_settings.h"

namespace {

constexpr int kSizesMib[] = {8, 96, 200};
constexpr int kDefaultRepeats = 3;
constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr long kTimeoutS = 600;
const char kFileName[] = "deck.pdf";
const char kToken[] = "bench-token";
const char kAuth[] = "bench-auth";

std::string HexOf(const unsigned char* bytes, unsigned int size) {
  std::string text;
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// SHA-256 fed piece by piece.
class Digest {
public:
  Digest() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
  ~Digest() { EVP_MD_CTX_free(context_); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void Add(const char* data, size_t size) { EVP_DigestUpdate(context_, data, size); }
  std::string Hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_, out, &size);
    return HexOf(out, size);
  }

private:
  EVP_MD_CTX* context_;
};

struct Received {
  long long bytes = -1;
  std::string sha256;
};

// One connection at a time: reads a multipart POST with a Content-Length, digests
// the bytes of its single part as they come and answers a service-like reply.
class UploadReceiver {
public:
  UploadReceiver() {
    listen_ = ListenOnLoopback(0, 16, &port_);
    thread_ = std::thread([this] { Run(); });
  }
  ~UploadReceiver() {
    stop_ = true;
    shutdown(listen_, SHUT_RDWR);
    thread_.join();
    close(listen_);
  }
  int Port() const { return port_; }
  // What the last upload brought, and forgets it.
  Received TakeLast() {
    std::lock_guard<std::mutex> hold(lock_);
    Received last = last_;
    last_ = Received();
    return last;
  }

private:
  void Run() {
    while (!stop_) {
      const int client = accept(listen_, nullptr, nullptr);
      if (client < 0) {
        continue;
      }
      Serve(client);
      close(client);
    }
  }

  static long long ContentLength(std::string head) {
    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
    const size_t at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? -1 : std::atoll(head.c_str() + at + 17);
  }

  void Serve(int client) {
    std::string buffer;
    char chunk[256 * 1024];
    size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = read(client, chunk, sizeof(chunk));
      if (n <= 0 || buffer.size() > kMaxHeadBytes) {
        return;
      }
      buffer.append(chunk, static_cast<size_t>(n));
    }
    const std::string head = buffer.substr(0, head_end);
    const long long length = ContentLength(head);
    if (length < 0) {
      return;
    }
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower.find("\r\nexpect: 100-continue") != std::string::npos) {
      const char go_on[] = "HTTP/1.1 100 Continue\r\n\r\n";
      if (write(client, go_on, sizeof(go_on) - 1) < 0) {
        return;
      }
    }
    BodyDigest body(length);
    body.Feed(buffer.data() + head_end + 4, buffer.size() - head_end - 4);
    while (body.Missing() > 0) {
      const ssize_t n = read(client, chunk, sizeof(chunk));
      if (n <= 0) {
        return;
      }
      body.Feed(chunk, static_cast<size_t>(n));
    }
    const Received received = body.Result();
    {
      std::lock_guard<std::mutex> hold(lock_);
      last_ = received;
    }
    const std::string reply = R"({"code":0,"msg":"","data":{"files":[]}})";
    const std::string out =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
    if (write(client, out.data(), out.size()) < 0) {
      return;
    }
  }

  // The file part of a body of a known length: from the end of its part head to the
  // closing delimiter, whose length the first line (the boundary) gives.
  class BodyDigest {
  public:
    explicit BodyDigest(long long length) : length_(length) {}
    long long Missing() const { return length_ - seen_; }
    void Feed(const char* data, size_t size) {
      if (file_begin_ < 0) {
        start_.append(data, size);
        seen_ += static_cast<long long>(size);
        const size_t part_head = start_.find("\r\n\r\n");
        const size_t first_line = start_.find("\r\n");
        if (part_head == std::string::npos || first_line == std::string::npos) {
          return;
        }
        file_begin_ = static_cast<long long>(part_head + 4);
        // "\r\n" + "--boundary" + "--\r\n"
        file_end_ = length_ - static_cast<long long>(first_line + 6);
        DigestRange(start_.data(), 0, start_.size());
        start_.clear();
        return;
      }
      DigestRange(data, seen_, size);
      seen_ += static_cast<long long>(size);
    }
    Received Result() {
      Received received;
      received.bytes = file_end_ - file_begin_;
      received.sha256 = digest_.Hex();
      return received;
    }

  private:
    void DigestRange(const char* data, long long offset, size_t size) {
      const long long from = std::max(offset, file_begin_);
      const long long to = std::min(offset + static_cast<long long>(size), file_end_);
      if (to > from) {
        digest_.Add(data + (from - offset), static_cast<size_t>(to - from));
      }
    }

    long long length_;
    long long seen_ = 0;
    long long file_begin_ = -1;
    long long file_end_ = -1;
    std::string start_;
    Digest digest_;
  };

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  Received last_;
};

// A file of pseudo-random bytes, written in pieces; its digest.
Received WriteFile(const std::string& path, long long size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  Digest digest;
  std::vector<char> piece(1 << 20);
  unsigned long long state = 0x9e3779b97f4a7c15ull ^ static_cast<unsigned long long>(size);
  for (long long written = 0; written < size;) {
    for (char& byte : piece) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      byte = static_cast<char>(state >> 56);
    }
    const size_t n = static_cast<size_t>(std::min<long long>(piece.size(), size - written));
    out.write(piece.data(), static_cast<std::streamsize>(n));
    digest.Add(piece.data(), n);
    written += static_cast<long long>(n);
  }
  return {size, digest.Hex()};
}

struct Upload {
  double ms = 0;
  long growthKib = 0;
  bool good = false;
};

size_t KeepReply(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// The reference: one easy handle, the file as a mime part that libcurl reads from disk.
Upload ThroughCurlMime(const std::string& url, const std::string& path) {
  Upload upload;
  MemoryWatch memory;
  std::string reply;
  CURLcode code = CURLE_OK;
  upload.ms = TimeMs([&] {
    CURL* easy = curl_easy_init();
    curl_mime* mime = curl_mime_init(easy);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "upload_files");
    curl_mime_filedata(part, path.c_str());
    curl_mime_filename(part, kFileName);
    curl_mime_type(part, "application/x-www-form-urlencoded");
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, (std::string("token: ") + kToken).c_str());
    headers = curl_slist_append(headers, (std::string("auth: ") + kAuth).c_str());
    headers = curl_slist_append(headers, "tv-access-key: vexa");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutS);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
  });
  upload.growthKib = memory.GrowthKib();
  upload.good = code == CURLE_OK && reply.find("\"code\":0") != std::string::npos;
  return upload;
}

// The client: the completion and progress come on the UI-helper thread.
Upload ThroughClient(const std::string& url, const std::string& path) {
  Upload upload;
  MemoryWatch memory;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool ok = false;
  upload.ms = TimeMs([&] {
    ApiCaller().AsyncUploadFiles(
        url, UTF8ToUTF16(path), UTF8ToUTF16(kFileName),
        [&](const ApiResult& result) {
          std::lock_guard<std::mutex> hold(lock);
          ok = result.IsSuccess();
          done = true;
          finished.notify_all();
        },
        [](double) {});
    std::unique_lock<std::mutex> hold(lock);
    finished.wait(hold, [&] { return done; });
  });
  upload.growthKib = memory.GrowthKib();
  upload.good = ok;
  return upload;
}

// False when an upload failed or the receiver's digest differs from the file's.
bool Sweep(UploadReceiver& receiver, const std::string& folder, const std::vector<int>& sizes,
           int repeats) {
  const std::string url = "http://127.0.0.1:" + std::to_string(receiver.Port()) + "/upload";
  const std::string path = folder + "/" + kFileName;
  bool allGood = true;
  std::printf("multipart upload, HTTP to the bench's own receiver, %d repeats\n", repeats);
  for (int mib : sizes) {
    const Received file = WriteFile(path, static_cast<long long>(mib) * 1024 * 1024);
    std::vector<Upload> plain;
    std::vector<Upload> client;
    std::vector<double> ratios;
    int wrong = 0;
    auto checked = [&](Upload upload) {
      const Received got = receiver.TakeLast();
      if (!upload.good || got.bytes != file.bytes || got.sha256 != file.sha256) {
        ++wrong;
      }
      return upload;
    };
    for (int repeat = 0; repeat < repeats; ++repeat) {
      // Alternating the order keeps a warm-up or a slow moment from favouring one side.
      if (repeat % 2 == 0) {
        plain.push_back(checked(ThroughCurlMime(url, path)));
        client.push_back(checked(ThroughClient(url, path)));
      } else {
        client.push_back(checked(ThroughClient(url, path)));
        plain.push_back(checked(ThroughCurlMime(url, path)));
      }
      ratios.push_back(client.back().ms / plain.back().ms);
    }
    std::printf("  %d MiB\n", mib);
    PrintSpread("curl_mime time", Over(plain, [](const Upload& u) { return u.ms; }), "ms");
    PrintSpread("client time", Over(client, [](const Upload& u) { return u.ms; }), "ms");
    PrintSpread("ratio client/mime", SpreadOf(ratios), "x");
    PrintSpread("curl_mime peak growth",
                Over(plain, [](const Upload& u) { return u.growthKib / 1024.0; }), "MiB");
    PrintSpread("client peak growth",
                Over(client, [](const Upload& u) { return u.growthKib / 1024.0; }), "MiB");
    PrintSpread("client growth/file",
                Over(client, [mib](const Upload& u) { return u.growthKib / 1024.0 / mib; }), "x");
    if (wrong > 0) {
      std::printf("    FAILED OR WRONG UPLOADS: %d\n", wrong);
      allGood = false;
    }
  }
  std::remove(path.c_str());
  return allGood;
}

}  // namespace

int main(int argc, char** argv) {
  // "--repeats N" in place of kDefaultRepeats; "--mib N" for one size of N MiB.
  const int repeats = Option(argc, argv, "--repeats", kDefaultRepeats);
  std::vector<int> sizes(std::begin(kSizesMib), std::end(kSizesMib));
  if (OptionText(argc, argv, "--mib") != nullptr) {
    sizes = {Option(argc, argv, "--mib", kSizesMib[0])};
  }
  char folder[] = "/tmp/bench_courseware_upload_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::printf("no temporary folder\n");
    return 1;
  }
  curl_global_init(CURL_GLOBAL_ALL);
  ApiSettings::SetToken(kToken);
  ApiSettings::SetAuth(kAuth);
  BaseThreadManager threads;
  threads.StartThreads(0xff);
  nim_http_init();
  bool allGood = false;
  {
    UploadReceiver receiver;
    allGood = Sweep(receiver, folder, sizes, repeats);
  }
  nim_http_uninit();
  threads.Stop();
  rmdir(folder);
  return allGood ? 0 : 1;
}
