#pragma once

#include <functional>
#include <string>

class ApiResult;

// Where a cloud-store upload goes and the token that admits it.
struct UploadToken {
  std::string baseUrl;
  std::string token;
};

using UploadTokenCallback =
    std::function<void(int code, std::u16string message, std::string base_url, std::string token)>;

constexpr char kUploadTokenPath[] = "/file-upload/token";

// The upload token for one object name, asked with the type "course-note" by
// every caller; the callback runs on the UI-helper thread, empty values unless
// the request succeeded. An empty callback drops the result.
void ApiGetUploadToken(const std::string& file_name, UploadTokenCallback callback);
// The same request on a configured path.
void ApiGetUploadTokenAt(const std::string& path, const std::string& file_name,
                         UploadTokenCallback callback);

// Both members empty unless the reply succeeded with texts in its data.
UploadToken ReadUploadToken(const ApiResult& result);
