/*
 * Uploads a file as a single multipart form. The whole body is built in memory, first the token
 * and key fields, then the file part and the closing boundary, and goes out through QiniuPost. The
 * hash and key from the reply are stored in the client, and the result points to them there.
 */
#include "platform/qiniu/qiniu_io.h"

#include <fstream>

#include "platform/qiniu/qiniu_transport.h"

namespace {

const char kBoundary[] = "qiniuFormBoundary7d2e81c4";

// Ends in a line break, so that the next part's boundary can follow directly.
void AppendField(std::string& body, const std::string& name, const std::string& value) {
  body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
          "\"\r\n\r\n" + value + "\r\n";
}

// Appends what is left of the file, chunk by chunk; false when reading failed.
bool AppendFileBytes(std::istream& file, std::string& body) {
  char chunk[64 * 1024];
  // The last, short read sets the fail state but still delivers bytes, which the second test
  // keeps: 100,000 bytes come as 65,536 and 34,464.
  while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
    body.append(chunk, static_cast<size_t>(file.gcount()));
  }
  // Reaching the end sets only eof and fail; bad means a real read error.
  return !file.bad();
}

}  // namespace

Qiniu_Error Qiniu_Io_PutFile(Qiniu_Client* self, Qiniu_Io_PutRet* ret, const char* uptoken,
                             const char* key, const char* localFile, Qiniu_Io_PutExtra* extra) {
  std::ifstream file(localFile != nullptr ? localFile : "", std::ios::binary | std::ios::ate);
  if (!file) {
    return QiniuFailure(self, kQiniuFileError, "cannot open file");
  }
  // The file was opened at its end, so the position is its size.
  const std::streamoff size = file.tellg();
  if (size < 0 || !file.seekg(0)) {
    return QiniuFailure(self, kQiniuFileError, "cannot read file");
  }
  const std::string name = key != nullptr ? key : "";
  std::string body;
  AppendField(body, "token", uptoken != nullptr ? uptoken : "");
  AppendField(body, "key", name);
  const char* mime =
      extra != nullptr && extra->mimeType != nullptr ? extra->mimeType : "application/octet-stream";
  // The key goes into the file name as base64, so that a quote in it can't end the header value.
  body += std::string("--") + kBoundary +
          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
          (name.empty() ? std::string("file") : QiniuUrlSafeBase64(name)) +
          "\"\r\nContent-Type: " + mime + "\r\n\r\n";
  const std::string tail = std::string("\r\n--") + kBoundary + "--\r\n";
  // The file's bytes are read straight into the body: a large file is held once.
  body.reserve(body.size() + static_cast<size_t>(size) + tail.size());
  if (!AppendFileBytes(file, body)) {
    return QiniuFailure(self, kQiniuFileError, "cannot read file");
  }
  body += tail;
  Json::Value reply;
  const Qiniu_Error error = QiniuPost(
      self, QINIU_UP_HOST + "/",
      {std::string("Content-Type: multipart/form-data; boundary=") + kBoundary}, body, &reply);
  if (error.code != 200) {
    return error;
  }
  // A missing or non-text field becomes an empty string and not an error.
  self->hash = reply["hash"].isString() ? reply["hash"].asString() : "";
  self->key = reply["key"].isString() ? reply["key"].asString() : "";
  ret->hash = self->hash.c_str();
  ret->key = self->key.c_str();
  return error;
}
