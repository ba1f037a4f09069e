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
  // The head of a file part whose content is sent from disk: the parts so far and
  // that head make Head(), and AfterFileContent() follows the content. False as AddFile.
  bool AddFileHead(const std::string& name, const std::string& file_name,
                   const std::string& content_type);
  const std::string& Head() const { return parts_; }
  static std::string AfterFileContent();
  // The parts so far followed by the closing delimiter.
  std::string Finish() const;

private:
  std::string parts_;
};
