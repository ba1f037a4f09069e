#pragma once

#include <cstdint>
#include <functional>
#include <string>

using FetchDoneCallback = std::function<void(const std::string& path)>;
using FetchProgressCallback = std::function<void(double upload_total, double uploaded,
                                                 double download_total, double downloaded)>;

// Downloads one URL into one file of a folder through the IM SDK's HTTP tools.
// `done` runs exactly once on the UI-helper thread with the local path, or "" on failure;
// `progress` runs there as data moves. The object may be dropped right after a call.
class FileFetcher {
public:
  FileFetcher() = default;
  virtual ~FileFetcher();

  // folder ends with a separator; it is made when missing. name, when given, gets
  // suffix appended; it must be a plain file name (an outside name never leaves the
  // folder). A name longer than the file system takes is shortened (ShortenFileName).
  // The folder, the cached copy and the download start on the UI-helper thread.
  // Returns 1 once that is under way, -1 for an empty URL, a name that cannot be used
  // or a helper thread that is not running. A body (inflated) of more than max_bytes
  // fails the download and leaves no file; 0 leaves the transport's own bound.
  int AsyncFetchFile(const std::string& url, std::string folder, const FetchDoneCallback& done,
                     bool useCache, const FetchProgressCallback& progress, std::string name,
                     std::string suffix, int64_t max_bytes = 0);
  // A picture: the file counts only when it loads and its bytes are complete.
  int AsyncFetchImage(const std::string& url, std::string folder, const FetchDoneCallback& done,
                      bool useCache, const FetchProgressCallback& progress, std::string name);

  // The last part of the URL before its query, or a generated name; suffix is
  // appended when that has no ".". Never a path.
  static std::string MakeFileNameFromUrl(const std::string& url, const std::string& suffix);
  // Names of letters, digits and "-.=_" stay; others become the Base64 of the name
  // (with "/" replaced by "_" so it stays one file name) plus the extension.
  static std::string SanitizeFileName(const std::string& name);
  static bool IsValidImageFile(const std::string& path);
  static bool IsCompleteImageData(const std::string& data);

  // How long a finished download that fails its check waits for its one re-check.
  static constexpr int64_t kRecheckDelayUs = 2000000;

private:
  int Fetch(const std::string& url, const std::string& folder, const FetchDoneCallback& done,
            bool useCache, const FetchProgressCallback& progress, const std::string& name,
            bool image, int64_t max_bytes);
};
