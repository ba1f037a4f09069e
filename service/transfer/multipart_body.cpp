/*
 * Builds a form body by appending parts to one string. Small files go in whole through AddFile and
 * Finish closes the body; for content sent from disk the order is Head(), the content, then
 * AfterFileContent().
 */
#include "service/transfer/multipart_body.h"

#include <algorithm>

namespace {

bool IsSafeFileName(const std::string& name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative and fall below 0x20, which would
    // refuse UTF-8 names.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || byte == '"';
  });
}

}  // namespace

std::string MultipartBody::ContentType() {
  return std::string("multipart/form-data; boundary=") + kBoundary;
}

void MultipartBody::AddField(const std::string& name, const std::string& content) {
  parts_ += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
            "\"\r\n\r\n" + content + "\r\n";
}

bool MultipartBody::AddFile(const std::string& name, const std::string& file_name,
                            const std::string& content_type, const std::string& content) {
  if (!AddFileHead(name, file_name, content_type)) {
    return false;
  }
  parts_ += content;
  parts_ += "\r\n";
  return true;
}

bool MultipartBody::AddFileHead(const std::string& name, const std::string& file_name,
                                const std::string& content_type) {
  if (!IsSafeFileName(file_name)) {
    return false;
  }
  parts_ += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
            "\"; filename=\"" + file_name + "\"\r\nContent-Type: " + content_type + "\r\n\r\n";
  return true;
}

std::string MultipartBody::AfterFileContent() {
  // Starts with the line break that AddFile would have put after the content, because a delimiter
  // must begin on its own line.
  return std::string("\r\n--") + kBoundary + "--\r\n";
}

std::string MultipartBody::Finish() const { return parts_ + "--" + kBoundary + "--\r\n"; }
