#include "service/transfer/multipart_body.h"

std::string MultipartBody::ContentType() { return std::string("multipart/form-data; boundary=") + kBoundary; }

void MultipartBody::AddField(const std::string& name, const std::string& content) {
  parts_ += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            content + "\r\n";
}

void MultipartBody::AddFile(const std::string& name, const std::string& file_name, const std::string& content_type,
                            const std::string& content) {
  parts_ += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
            "\"; filename=\"" + file_name + "\"\r\nContent-Type: " + content_type + "\r\n\r\n" + content + "\r\n";
}

std::string MultipartBody::Finish() const { return parts_ + "--" + kBoundary + "--\r\n"; }
