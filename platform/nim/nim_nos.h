#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace nim {

struct UploadMediaResult {
  std::string url;
  std::string res_id;
  std::string call_id;
};

// The transfer a progress report belongs to.
struct ProgressData {
  std::string res_id;
};

// File transfers of media messages.
class NOS {
public:
  using DownloadCallback =
      std::function<void(int code, const std::string& file_path, const std::string& call_id,
                         const std::string& res_id)>;

  using UploadMediaExCallback = std::function<void(int code, const UploadMediaResult& result)>;
  using ProgressExCallback =
      std::function<void(int64_t transferred, int64_t total, const ProgressData& progress)>;

  static void RegDownloadCb(const DownloadCallback& callback,
                            const std::string& json_extension = "");
  // Fetches url into a new file of the SDK's download folder through the HTTP
  // tools; the callback gets 200 and the file, or the failure and an empty path.
  // The call id is the URL.
  static void DownloadResource(const std::string& url, const DownloadCallback& callback);
  static void UploadResourceEx(const std::string& local_file, const std::string& json_extension,
                               const UploadMediaExCallback& result_callback,
                               const ProgressExCallback& progress_callback);
};

}  // namespace nim
