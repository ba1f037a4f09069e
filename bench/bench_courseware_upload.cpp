// The courseware library's uploads against plain libcurl sending the same bytes the
// same way, for files of 8, 96 and 400 MiB, over plain HTTP to receivers of this
// program's own and over HTTPS to the development service's bench receivers:
// - a deck's multipart upload through the API road (ApiCaller::AsyncUploadFiles over
//   the IM SDK's HTTP tools) against a curl_mime POST of the file read from disk;
// - a video's resumable block upload (QiniuMultiUpload, with its key and resume
//   state) against the same block, chunk and assembly requests on one reused handle.
// The receivers digest the file as it arrives (SHA-256) and keep nothing; each
// upload's digest and length are checked against the file's.
// Prints, for each size and leg, min/median/max over the repeats of both times and of
// their ratio, the video key's time (the MD5 the resume state is filed under), and
// the peak growth of resident memory during each upload, also as a multiple of the
// file size (the goal: it does not grow with the file).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "bench/loopback_listener.h"
#include "bench/spread.h"
#include "foundation/base_thread_manager.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_rio.h"
#include "platform/qiniu/qiniu_transport.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "tests/support/dev_service_process.h"

namespace {

constexpr int kSizesMib[] = {8, 96, 400};
constexpr int kDefaultRepeats = 3;
constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr long kTimeoutS = 600;
const char kFileName[] = "deck.pdf";
const char kToken[] = "bench-token";
const char kAuth[] = "bench-auth";
const char kVideoKey[] = "bench/video.mp4";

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

// The head of a request: its path and its body's length.
struct RequestHead {
  std::string path;
  long long length = -1;
};

// Reads off the connection until enough() holds, handing each piece to take; false
// when the connection ends first.
template <typename Enough, typename Take>
bool ReadUntil(int client, Enough enough, Take take) {
  char chunk[256 * 1024];
  while (!enough()) {
    const ssize_t n = read(client, chunk, sizeof(chunk));
    if (n <= 0) {
      return false;
    }
    take(chunk, static_cast<size_t>(n));
  }
  return true;
}

// Reads a request head off pending and the connection, answers its "Expect:
// 100-continue", and leaves what follows the head in pending. False when the
// connection ends first, or the head is too long or has no Content-Length.
bool ReadHead(int client, std::string* pending, RequestHead* head) {
  size_t head_end = std::string::npos;
  const bool read = ReadUntil(
      client,
      [&] {
        head_end = pending->find("\r\n\r\n");
        return head_end != std::string::npos || pending->size() > kMaxHeadBytes;
      },
      [pending](const char* data, size_t size) { pending->append(data, size); });
  if (!read || head_end == std::string::npos) {
    return false;
  }
  std::string lower = pending->substr(0, head_end);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  const size_t path_begin = lower.find(' ') + 1;
  head->path = pending->substr(path_begin, lower.find(' ', path_begin) - path_begin);
  const size_t at = lower.find("\r\ncontent-length:");
  head->length = at == std::string::npos ? -1 : std::atoll(lower.c_str() + at + 17);
  pending->erase(0, head_end + 4);
  const char go_on[] = "HTTP/1.1 100 Continue\r\n\r\n";
  return head->length >= 0 && (lower.find("\r\nexpect: 100-continue") == std::string::npos ||
                               write(client, go_on, sizeof(go_on) - 1) == sizeof(go_on) - 1);
}

// A loopback listener whose thread hands each connection, one at a time, to
// Serve, and the last file its uploads brought. Running<> starts and stops it.
class Receiver {
public:
  Receiver() { listen_ = ListenOnLoopback(0, 16, &port_); }
  virtual ~Receiver() { close(listen_); }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  int Port() const { return port_; }
  // What the last upload brought, and forgets it.
  Received TakeLast() {
    std::lock_guard<std::mutex> hold(lock_);
    Received last = last_;
    last_ = Received();
    return last;
  }

protected:
  void Start() {
    thread_ = std::thread([this] {
      while (!stop_) {
        const int client = accept(listen_, nullptr, nullptr);
        if (client >= 0) {
          Serve(client);
          close(client);
        }
      }
    });
  }
  void Stop() {
    stop_ = true;
    shutdown(listen_, SHUT_RDWR);
    thread_.join();
  }
  void Keep(const Received& received) {
    std::lock_guard<std::mutex> hold(lock_);
    last_ = received;
  }
  virtual void Serve(int client) = 0;

private:
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  Received last_;
};

// One connection at a time: reads a multipart POST with a Content-Length, digests
// the bytes of its single part as they come and answers a service-like reply.
class UploadReceiver : public Receiver {
public:
private:
  void Serve(int client) override {
    std::string buffer;
    RequestHead head;
    if (!ReadHead(client, &buffer, &head)) {
      return;
    }
    BodyDigest body(head.length);
    body.Feed(buffer.data(), buffer.size());
    if (!ReadUntil(
            client, [&body] { return body.Missing() <= 0; },
            [&body](const char* data, size_t size) { body.Feed(data, size); })) {
      return;
    }
    Keep(body.Result());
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
};

// The cloud store's block protocol on kept-alive connections, one at a time: block
// creation with its first chunk, further chunks, and the file's assembly from the
// blocks' last contexts. Chunks must come in file order (as the uploads here send
// them): they are digested as they arrive and nothing is kept.
class StoreReceiver : public Receiver {
public:
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(Port()); }

private:
  void Serve(int client) override {
    std::string pending;
    std::string path;
    std::string body;
    while (ReadRequest(client, &pending, &path, &body) && Answer(client, path, body)) {
    }
  }

  // One request with a body of at most a block; what came after it stays in pending.
  static bool ReadRequest(int client, std::string* pending, std::string* path, std::string* body) {
    RequestHead head;
    if (!ReadHead(client, pending, &head) || head.length > kQiniuRioBlockSize) {
      return false;
    }
    *path = head.path;
    const size_t length = static_cast<size_t>(head.length);
    if (!ReadUntil(
            client, [pending, length] { return pending->size() >= length; },
            [pending](const char* data, size_t size) { pending->append(data, size); })) {
      return false;
    }
    body->assign(*pending, 0, length);
    pending->erase(0, length);
    return true;
  }

  static bool Reply(int client, int status, const std::string& json) {
    const std::string out =
        "HTTP/1.1 " + std::to_string(status) +
        " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(json.size()) +
        "\r\n\r\n" + json;
    return write(client, out.data(), out.size()) == static_cast<ssize_t>(out.size());
  }

  std::string ChunkReply(const std::string& chunk) {
    const unsigned long crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
    return "{\"ctx\":\"" + contexts_.back() + "\",\"crc32\":" + std::to_string(crc) +
           ",\"offset\":" + std::to_string(block_offset_) + ",\"host\":\"" + Host() + "\"}";
  }

  // A chunk of the running block: its context moves to the new offset.
  void TakeChunk(const std::string& chunk) {
    digest_->Add(chunk.data(), chunk.size());
    block_offset_ += static_cast<long long>(chunk.size());
    total_ += static_cast<long long>(chunk.size());
    contexts_.back() = "b" + std::to_string(contexts_.size()) + "_" + std::to_string(block_offset_);
  }

  bool Answer(int client, const std::string& path, const std::string& body) {
    if (path.rfind("/mkblk/", 0) == 0) {
      if (contexts_.empty()) {
        digest_ = std::make_unique<Digest>();
        total_ = 0;
      }
      contexts_.emplace_back();
      block_offset_ = 0;
      TakeChunk(body);
      return Reply(client, 200, ChunkReply(body));
    }
    if (path.rfind("/bput/", 0) == 0) {
      const std::string expected = "/bput/" +
                                   (contexts_.empty() ? std::string("-") : contexts_.back()) + "/" +
                                   std::to_string(block_offset_);
      if (path != expected) {
        return Reply(client, 701, R"({"error":"context expired or offset wrong"})");
      }
      TakeChunk(body);
      return Reply(client, 200, ChunkReply(body));
    }
    if (path.rfind("/mkfile/", 0) == 0) {
      std::string joined;
      for (const std::string& context : contexts_) {
        joined += (joined.empty() ? "" : ",") + context;
      }
      const bool whole =
          !contexts_.empty() && body == joined && std::atoll(path.c_str() + 8) == total_;
      if (whole) {
        Keep(Received{total_, digest_->Hex()});
      }
      contexts_.clear();
      return whole ? Reply(client, 200, R"({"hash":"bench","key":"bench"})")
                   : Reply(client, 400, R"({"error":"blocks do not make the file"})");
    }
    return Reply(client, 404, R"({"error":"no such route"})");
  }

  // The upload in progress: each block's context, where the running block is, the
  // bytes so far and their digest.
  std::vector<std::string> contexts_;
  long long block_offset_ = 0;
  long long total_ = 0;
  std::unique_ptr<Digest> digest_;
};

// A receiver serving from its construction to its destruction: the thread starts
// once the receiver is whole and stops before any of it goes.
template <typename Kind>
class Running final : public Kind {
public:
  Running() { this->Start(); }
  ~Running() override { this->Stop(); }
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
  double keyMs = 0;
  long growthKib = 0;
  bool good = false;
};

// A JSON object, else null.
Json::Value ObjectOf(const std::string& json) {
  Json::Value value;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  return reader->parse(json.data(), json.data() + json.size(), &value, &errors) && value.isObject()
             ? value
             : Json::Value();
}

// A JSON object's text member, else "".
std::string TextOf(const std::string& json, const char* name) {
  const Json::Value value = ObjectOf(json);
  return value[name].isString() ? value[name].asString() : std::string();
}

size_t KeepReply(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// What every request here shares: the reply kept in reply, the time limit, and the
// CA file when there is one.
void SetReplyOptions(CURL* easy, const std::string& caFile, std::string* reply) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutS);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, reply);
  if (!caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  }
}

// The reference: one easy handle, the file as a mime part that libcurl reads from disk.
Upload ThroughCurlMime(const std::string& url, const std::string& caFile, const std::string& path) {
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
    SetReplyOptions(easy, caFile, &reply);
    code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
  });
  upload.growthKib = memory.GrowthKib();
  const Json::Value answer = ObjectOf(reply);
  upload.good = code == CURLE_OK && answer["code"].isIntegral() && answer["code"].asInt() == 0;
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

// The reference: the same block, chunk and assembly requests as the client's block
// upload, each chunk read once into one buffer, on one easy handle.
Upload ThroughCurlBlocks(const std::string& host, const std::string& caFile,
                         const std::string& path) {
  Upload upload;
  MemoryWatch memory;
  bool good = true;
  upload.ms = TimeMs([&] {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const long long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> chunk(kQiniuRioDefaultChunkSize);
    std::string reply;
    std::string contexts;
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, (std::string("Authorization: UpToken ") + kToken).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    SetReplyOptions(easy, caFile, &reply);
    auto post = [&](const std::string& url, const char* data, size_t length) {
      reply.clear();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
      long status = 0;
      good = good && curl_easy_perform(easy) == CURLE_OK &&
             curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    };
    for (long long block = 0; good && block < size; block += kQiniuRioBlockSize) {
      const long long block_size = std::min<long long>(kQiniuRioBlockSize, size - block);
      std::string context;
      for (long long done = 0; good && done < block_size; done += kQiniuRioDefaultChunkSize) {
        const size_t length =
            static_cast<size_t>(std::min<long long>(kQiniuRioDefaultChunkSize, block_size - done));
        good = std::fread(chunk.data(), 1, length, file) == length;
        post(done == 0 ? host + "/mkblk/" + std::to_string(block_size)
                       : host + "/bput/" + context + "/" + std::to_string(done),
             chunk.data(), length);
        context = TextOf(reply, "ctx");
      }
      contexts += (contexts.empty() ? "" : ",") + context;
    }
    post(host + "/mkfile/" + std::to_string(size) + "/key/" + QiniuUrlSafeBase64(kVideoKey),
         contexts.data(), contexts.size());
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    std::fclose(file);
  });
  upload.growthKib = memory.GrowthKib();
  upload.good = good;
  return upload;
}

// Keeps the block upload's console lines (one a block) off the terminal while it
// runs, as the client's standard output goes nowhere when it runs as a window.
class QuietStdout {
public:
  QuietStdout() : kept_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);
    close(sink);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(kept_, STDOUT_FILENO);
    close(kept_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

private:
  int kept_;
};

// The courseware library's video upload: its key (the file's MD5, read once) is timed
// apart from the block upload with its resume state, which runs on this thread.
Upload ThroughClientBlocks(const std::string& path, const std::string& stateFolder) {
  Upload upload;
  MemoryWatch memory;
  bool ok = false;
  QuietStdout quiet;
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(path);
  upload.keyMs =
      TimeMs([&] { QiniuMultiUpload().MakeUploadKey("bench", &info, UTF8ToUTF16(stateFolder)); });
  ResumableUploadJob job;
  job.prefix = "bench";
  job.token = kToken;
  job.key = kVideoKey;
  job.filePath = info.filePath;
  job.stateFolder = UTF8ToUTF16(stateFolder);
  job.md5 = info.md5;
  job.progress = [](double) {};
  job.done = [&ok](bool done, const std::string&) { ok = done; };
  upload.ms = TimeMs([&] { QiniuMultiUpload().ResumableUploadWithProgress(&job); });
  upload.growthKib = memory.GrowthKib();
  upload.good = ok;
  return upload;
}

// One way of uploading a file, timed against its reference; check() tells whether
// the receiver got the file whole.
struct Leg {
  const char* title;
  const char* reference;
  std::function<Upload()> plain;
  std::function<Upload()> client;
  std::function<bool(const Received&)> check;
};

// False when an upload failed or its receiver's digest differs from the file's.
bool RunLeg(const Leg& leg, const Received& file, int mib, int repeats) {
  std::vector<Upload> plain;
  std::vector<Upload> client;
  std::vector<double> ratios;
  int wrong = 0;
  auto checked = [&](Upload upload) {
    // Always asked, so that a failed upload leaves nothing for the next one.
    const bool whole = leg.check(file);
    if (!upload.good || !whole) {
      ++wrong;
    }
    return upload;
  };
  for (int repeat = 0; repeat < repeats; ++repeat) {
    // Alternating the order keeps a warm-up or a slow moment from favouring one side.
    if (repeat % 2 == 0) {
      plain.push_back(checked(leg.plain()));
      client.push_back(checked(leg.client()));
    } else {
      client.push_back(checked(leg.client()));
      plain.push_back(checked(leg.plain()));
    }
    ratios.push_back(client.back().ms / plain.back().ms);
  }
  std::printf("  %s, %d MiB\n", leg.title, mib);
  PrintSpread(leg.reference, Over(plain, [](const Upload& u) { return u.ms; }), "ms");
  PrintSpread("client time", Over(client, [](const Upload& u) { return u.ms; }), "ms");
  PrintSpread("ratio client/ref", SpreadOf(ratios), "x");
  if (client.front().keyMs > 0) {
    PrintSpread("client key (MD5) time", Over(client, [](const Upload& u) { return u.keyMs; }),
                "ms");
  }
  PrintSpread("ref peak growth", Over(plain, [](const Upload& u) { return u.growthKib / 1024.0; }),
              "MiB");
  PrintSpread("client peak growth",
              Over(client, [](const Upload& u) { return u.growthKib / 1024.0; }), "MiB");
  PrintSpread("client growth/file",
              Over(client, [mib](const Upload& u) { return u.growthKib / 1024.0 / mib; }), "x");
  if (wrong > 0) {
    std::printf("    FAILED OR WRONG UPLOADS: %d\n", wrong);
  }
  return wrong == 0;
}

bool SameFile(const Received& got, const Received& file) {
  return got.bytes == file.bytes && got.sha256 == file.sha256;
}

// Every size through every leg; the file is written once a size.
bool Sweep(const std::string& title, const std::vector<Leg>& legs, const std::string& path,
           const std::vector<int>& sizes, int repeats) {
  bool allGood = true;
  std::printf("%s, %d repeats\n", title.c_str(), repeats);
  for (int mib : sizes) {
    const Received file = WriteFile(path, static_cast<long long>(mib) * 1024 * 1024);
    for (const Leg& leg : legs) {
      allGood = RunLeg(leg, file, mib, repeats) && allGood;
    }
  }
  std::remove(path.c_str());
  return allGood;
}

bool SweepOwnReceivers(const std::string& folder, const std::vector<int>& sizes, int repeats) {
  Running<UploadReceiver> receiver;
  Running<StoreReceiver> store;
  const std::string url = "http://127.0.0.1:" + std::to_string(receiver.Port()) + "/upload";
  const std::string path = folder + "/upload.bin";
  const std::string state = folder + "/state/";
  QINIU_UP_HOST = store.Host();
  const std::vector<Leg> legs = {
      {"multipart", "curl_mime time", [&] { return ThroughCurlMime(url, "", path); },
       [&] { return ThroughClient(url, path); },
       [&](const Received& file) { return SameFile(receiver.TakeLast(), file); }},
      {"blocks", "curl blocks time", [&] { return ThroughCurlBlocks(store.Host(), "", path); },
       [&] { return ThroughClientBlocks(path, state); },
       [&](const Received& file) { return SameFile(store.TakeLast(), file); }},
  };
  const bool allGood = Sweep("HTTP, the bench's own receivers", legs, path, sizes, repeats);
  std::filesystem::remove_all(state);
  return allGood;
}

// What the development service's bench receivers took last, and makes them forget it.
Received ServiceLast(const std::string& origin, const std::string& caFile) {
  std::string reply;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, (origin + "/_bench/last").c_str());
  SetReplyOptions(easy, caFile, &reply);
  const CURLcode code = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  const Json::Value last = ObjectOf(reply);
  if (code != CURLE_OK || !last["size"].isIntegral() || !last["sha256"].isString()) {
    return Received();
  }
  return Received{last["size"].asInt64(), last["sha256"].asString()};
}

bool SweepDevService(const std::string& folder, const std::vector<int>& sizes, int repeats) {
  DevServiceProcess service;
  if (!service.started()) {
    std::printf("the development service did not start\n");
    return false;
  }
  const std::string origin = service.origin();
  const std::string ca = service.caFile();
  const std::string url = origin + "/_bench/upload/deck";
  const std::string store = origin + "/_bench/qiniu";
  const std::string path = folder + "/upload.bin";
  const std::string state = folder + "/state/";
  nim_http_set_ca_file(ca.c_str());
  QINIU_UP_HOST = store;
  QINIU_CA_FILE = ca;
  auto served = [&](const Received& file) { return SameFile(ServiceLast(origin, ca), file); };
  const std::vector<Leg> legs = {
      {"multipart", "curl_mime time", [&] { return ThroughCurlMime(url, ca, path); },
       [&] { return ThroughClient(url, path); }, served},
      {"blocks", "curl blocks time", [&] { return ThroughCurlBlocks(store, ca, path); },
       [&] { return ThroughClientBlocks(path, state); }, served},
  };
  const bool allGood = Sweep("HTTPS, the development service", legs, path, sizes, repeats);
  std::filesystem::remove_all(state);
  return allGood;
}

}  // namespace

int main(int argc, char** argv) {
  // "--repeats N" in place of kDefaultRepeats; "--mib N" for one size of N MiB; "--short"
  // for one MiB once.
  const bool shortRun = ShortRun(argc, argv);
  const int repeats = shortRun ? 1 : Option(argc, argv, "--repeats", kDefaultRepeats);
  std::vector<int> sizes(std::begin(kSizesMib), std::end(kSizesMib));
  if (shortRun) {
    sizes = {1};
  } else if (OptionText(argc, argv, "--mib") != nullptr) {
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
  setenv("VEXA_SOURCE_DIR", VEXA_SOURCE_DIR, 0);
  const bool ownGood = SweepOwnReceivers(folder, sizes, repeats);
  const bool allGood = SweepDevService(folder, sizes, repeats) && ownGood;
  nim_http_uninit();
  threads.Stop();
  std::filesystem::remove_all(folder);
  return allGood ? 0 : 1;
}
