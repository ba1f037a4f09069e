/*
 * Downloads a URL into a folder and reports the local path, or an empty string, on the UI-helper
 * thread. The public calls settle the file name and post StartFetch to that thread, which makes
 * the folder, tries the cached copy and otherwise hands the transfer to the NIM HTTP tools. The
 * transport answers through OnDownloaded, and Complete checks the file before reporting it. The
 * heap objects given to the transport belong to it until OnDownloaded frees them.
 */
#include "service/transfer/file_fetch.h"

#include <QImage>
#include <QString>

#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "platform/nbase/base64.h"
#include "platform/nim/nim_http.h"
#include "service/api_caller.h"

namespace {

// A body that moves less than this for this long has stalled; the download fails.
constexpr int kStallBytesPerSecond = 1;
constexpr int kStallSeconds = 60;
// A body that keeps trickling in just above the stall rate fails at this deadline.
constexpr int kDownloadDeadlineMs = 60 * 60 * 1000;

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '=' || c == '_';
}

bool FileIsThere(const std::string& path, bool image) {
  return image ? FileFetcher::IsValidImageFile(path) : FilePathExists(UTF8ToUTF16(path), false);
}

// Callers check that done is set before they come here, since the posted task calls it
// unconditionally.
void PostDone(const FetchDoneCallback& done, const std::string& path) {
  PostTask(kThreadUiHelper, [done, path] { done(path); });
}

// Everything a download in flight needs once the transport answers.
struct FetchCompletion {
  FetchDoneCallback done;
  std::string path;
  std::string url;
  bool image = false;
  // Set only when the caller wants progress. It is a raw pointer because the transport holds it
  // too; OnDownloaded deletes it.
  struct FetchRelay* relay = nullptr;
  int64_t max_bytes = 0;
};

struct FetchRelay {
  FetchProgressCallback progress;
};

void OnProgress(const void* user_data, double upload_total, double uploaded, double download_total,
                double downloaded) {
  const auto* relay = static_cast<const FetchRelay*>(user_data);
  // A report in which all four figures are zero or less tells the caller nothing and is dropped.
  if (upload_total <= 0 && uploaded <= 0 && download_total <= 0 && downloaded <= 0) {
    return;
  }
  // The callback is copied because the relay may already be deleted by the time the posted task
  // runs.
  FetchProgressCallback progress = relay->progress;
  PostTask(kThreadUiHelper, [progress, upload_total, uploaded, download_total, downloaded] {
    progress(upload_total, uploaded, download_total, downloaded);
  });
}

// Serves finished downloads and cache hits alike. A success with no done callback needs no check,
// and a failure is logged even when nobody is waiting.
void Complete(const FetchCompletion& fetch, bool ok, int code) {
  if (ok && fetch.done) {
    if (FileIsThere(fetch.path, fetch.image)) {
      PostDone(fetch.done, fetch.path);
      return;
    }
    const FetchDoneCallback done = fetch.done;
    const std::string path = fetch.path;
    const bool image = fetch.image;
    // The file may not be complete on disk at the first look, so it is checked once more after
    // kRecheckDelayUs (2000000 microseconds, 2 seconds). That second result is final: the path or
    // an empty string.
    PostDelayedTask(
        kThreadUiHelper,
        [done, path, image] { done(FileIsThere(path, image) ? path : std::string()); },
        FileFetcher::kRecheckDelayUs);
    return;
  }
  if (!ok) {
    if (fetch.done) {
      PostDone(fetch.done, std::string());
    }
    LOG_LINE(LV_ERR, u"async fetch file failed {0} reason code {1}")
        .AppendString(MaskSecrets(fetch.url))
        .AppendInt64(code);
  }
}

void OnDownloaded(const void* user_data, bool ok, int code) {
  // Takes back what StartFetch released; the completion and its relay are freed on return, so no
  // progress report may use the relay after this.
  std::unique_ptr<const FetchCompletion> fetch(static_cast<const FetchCompletion*>(user_data));
  std::unique_ptr<FetchRelay> relay(fetch->relay);
  Complete(*fetch, ok, code);
}

// On the helper thread: a fresh profile has no files folder yet, and the download
// needs one.
void StartFetch(const FetchCompletion& completion, const std::string& folder, bool use_cache,
                const FetchProgressCallback& progress) {
  const std::u16string folder_path = UTF8ToUTF16(folder);
  if (!folder.empty() && !FilePathExists(folder_path, true)) {
    CreateDirectoryRecursive(folder_path);
  }
  // A cached picture that is damaged or cut short fails this check and is downloaded again to the
  // same path.
  if (use_cache && FileIsThere(completion.path, completion.image)) {
    Complete(completion, true, 200);
    return;
  }
  // The caller's completion dies with its task, so the transport gets a heap copy that lives until
  // its answer.
  auto fetch = std::make_unique<FetchCompletion>(completion);
  HttpRequestHandle request = nim_http_create_download_file_request(
      completion.url.c_str(), completion.path.c_str(), OnDownloaded, fetch.get());
  if (progress) {
    fetch->relay = new FetchRelay{progress};
    nim_http_set_request_progress_cb(request, OnProgress, fetch->relay);
  }
  nim_http_add_request_header(request, "Accept", "*/*");
  nim_http_set_low_speed(request, kStallBytesPerSecond, kStallSeconds);
  nim_http_set_timeout(request, kDownloadDeadlineMs);
  nim_http_set_download_limit(request, completion.max_bytes);
  // Ownership is given up before posting, because OnDownloaded may run and delete the object as
  // soon as the request is under way.
  fetch.release();
  nim_http_post_request(request);
}

}  // namespace

FileFetcher::~FileFetcher() = default;

int FileFetcher::AsyncFetchFile(const std::string& url, std::string folder,
                                const FetchDoneCallback& done, bool useCache,
                                const FetchProgressCallback& progress, std::string name,
                                std::string suffix, int64_t max_bytes) {
  if (!url.empty()) {
    // A given name is taken as it is: "a" with suffix ".zip" becomes "a.zip". Only a name derived
    // from the URL is sanitized.
    name = name.empty() ? SanitizeFileName(MakeFileNameFromUrl(url, suffix)) : name + suffix;
  }
  return Fetch(url, folder, done, useCache, progress, name, false, max_bytes);
}

int FileFetcher::AsyncFetchImage(const std::string& url, std::string folder,
                                 const FetchDoneCallback& done, bool useCache,
                                 const FetchProgressCallback& progress, std::string name) {
  if (!url.empty() && name.empty()) {
    name = SanitizeFileName(MakeFileNameFromUrl(url, std::string()));
  }
  return Fetch(url, folder, done, useCache, progress, name, true, 0);
}

int FileFetcher::Fetch(const std::string& url, const std::string& folder,
                       const FetchDoneCallback& done, bool useCache,
                       const FetchProgressCallback& progress, const std::string& name, bool image,
                       int64_t max_bytes) {
  // This check also stops names with path parts, which would put the file outside the folder. The
  // caller gets both -1 and, through done, an empty string.
  if (url.empty() || !IsPlainFileName(name)) {
    if (done) {
      PostDone(done, std::string());
    }
    return -1;
  }
  FetchCompletion completion{done, folder + ShortenFileName(name), url, image, nullptr};
  completion.max_bytes = max_bytes;
  // The folder and the cached copy are looked at on the helper thread: the caller is
  // often the GUI thread, which must not wait on the disk.
  const bool posted = PostTask(kThreadUiHelper, [completion, folder, useCache, progress] {
    StartFetch(completion, folder, useCache, progress);
  });
  return posted ? 1 : -1;
}

std::string FileFetcher::MakeFileNameFromUrl(const std::string& url, const std::string& suffix) {
  return FileNameFromUrl(url, suffix);
}

// "a b.png" holds a space, so it becomes "YSBiLnBuZw==.png": the Base64 of the whole name, then
// the extension again so that the file type stays visible. An empty name counts as plain and comes
// back empty.
std::string FileFetcher::SanitizeFileName(const std::string& name) {
  bool plain = true;
  for (char c : name) {
    plain = plain && IsNameByte(c);
  }
  if (plain) {
    return name;
  }
  std::string encoded;
  nbase::Base64Encode(name, &encoded);
  for (char& c : encoded) {
    // The standard Base64 alphabet contains "/", which would split the name into folders.
    if (c == '/') {
      c = '_';
    }
  }
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? encoded : encoded + name.substr(dot);
}

// Loading alone is not enough, since a decoder may accept a picture whose end is missing; the
// bytes are therefore checked for their end marker or recorded length as well.
bool FileFetcher::IsValidImageFile(const std::string& path) {
  if (!FilePathExists(UTF8ToUTF16(path), false)) {
    return false;
  }
  QImage image;
  if (!image.load(QString::fromStdString(path)) || image.width() <= 0 || image.height() <= 0) {
    return false;
  }
  std::string data;
  return ReadFileToString(UTF8ToUTF16(path), data) && IsCompleteImageData(data);
}

// Knows PNG, BMP and JPEG by their first bytes; data of another format is reported as incomplete,
// even if Qt can load it. The minimum of 20 bytes keeps the index arithmetic below within the
// data.
bool FileFetcher::IsCompleteImageData(const std::string& data) {
  const size_t n = data.size();
  if (n < 20) {
    return false;
  }
  auto byte = [&data](size_t i) { return static_cast<unsigned char>(data[i]); };
  static const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.compare(0, 8, reinterpret_cast<const char*>(kPng), 8) == 0) {
    // The last letter of the IEND chunk type followed by that chunk's fixed CRC, which together
    // end a PNG.
    static const char kPngEnd[] = "\x44\xAE\x42\x60\x82";
    // The IEND tail may be followed by padding that fills at most about half the file.
    for (size_t end = n; end >= n / 2 + 1; --end) {
      if (data.compare(end - 5, 5, kPngEnd, 5) == 0) {
        return true;
      }
    }
    return false;
  }
  if (byte(0) == 0x42 && byte(1) == 0x4D) {
    // A BMP stores its file size little-endian in bytes 2 to 5: 36 10 00 00 (hex) reads as 0x1036,
    // or 4150. Fewer bytes than that mean a cut-off file; extra ones are accepted.
    const uint32_t recorded =
        byte(2) | (byte(3) << 8) | (byte(4) << 16) | (static_cast<uint32_t>(byte(5)) << 24);
    return recorded <= n;
  }
  if (byte(0) == 0xFF && byte(1) == 0xD8) {
    // Looks backwards for the end marker FF D9, so padding after it is tolerated. For 100 bytes, j
    // runs from 98 down to 51; a marker in the first half does not count.
    for (size_t j = n - 2; j >= n / 2 + 1; --j) {
      if (byte(j) == 0xFF && byte(j + 1) == 0xD9) {
        return true;
      }
    }
    return false;
  }
  return false;
}
