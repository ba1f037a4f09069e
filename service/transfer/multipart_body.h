#pragma once

#include <string>

// A multipart/form-data body (RFC 7578) with the client's fixed boundary.
class MultipartBody {
public:
  static constexpr const char* kBoundary = "BOUNDARYfareoigj9032490aggsrths";

  // "multipart/form-data; boundary=" and the boundary.
  static std::string ContentType();

  void AddField(const std::string& name, const std::string& content);
  // False, and nothing added, when the file name holds a control character or a
  // double quote, which would end its header line or its quoted text.
  bool AddFile(const std::string& name, const std::string& file_name,
               const std::string& content_type, const std::string& content);
  // The parts so far followed by the closing delimiter.
  std::string Finish() const;

private:
  std::string parts_;
};
