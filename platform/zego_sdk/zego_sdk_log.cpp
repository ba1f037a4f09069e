/*
 * Appends time-stamped lines to one log file whose path and size limit sit behind a single mutex.
 * Open sets both and then installs a sink that passes WebSocket lines through MaskQueries into
 * Write. Write opens and closes the file for each line, so nothing stays open between calls.
 */
#include "platform/zego_sdk/zego_sdk_log.h"

#include <QDateTime>
#include <cstdio>
#include <mutex>

#include "platform/ws_socket/ws_log.h"

namespace zego_sdk {

namespace {

struct LogFile {
  std::mutex lock;
  std::string path;
  uint64_t max_bytes = 0;
};

LogFile& File() {
  static LogFile file;
  return file;
}

}  // namespace

void ZegoSdkLog::Open(const std::string& folder, uint64_t max_bytes) {
  {
    std::lock_guard<std::mutex> hold(File().lock);
    File().path =
        folder.empty() ? std::string() : folder + (folder.back() == '/' ? "" : "/") + kFileName;
    File().max_bytes = max_bytes;
  }
  // Installed after the lock is released, because the sink ends in Write, which takes the same
  // non-recursive mutex.
  easywsclient::SetLogSink(
      [](const std::string& line) { Write("websocket: " + MaskQueries(line)); });
}

void ZegoSdkLog::Write(const std::string& line) {
  const std::string stamped =
      QDateTime::currentDateTime().toString("[yyyy-MM-dd hh:mm:ss] ").toStdString() + line + "\n";
  std::lock_guard<std::mutex> hold(File().lock);
  if (File().path.empty()) {
    return;
  }
  std::FILE* file = std::fopen(File().path.c_str(), "ab");
  if (file == nullptr) {
    return;
  }
  // Append mode need not start at the end, so seek there before asking for the size.
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  // With a limit of 100, a 90-byte file and a 20-byte line start the file over. An empty file
  // takes a line of any length.
  if (size > 0 && static_cast<uint64_t>(size) + stamped.size() > File().max_bytes) {
    file = std::freopen(File().path.c_str(), "wb", file);
  }
  // A failed freopen has already closed the old stream and returns null, so there is nothing left
  // to close.
  if (file != nullptr) {
    std::fwrite(stamped.data(), 1, stamped.size(), file);
    std::fclose(file);
  }
}

std::string ZegoSdkLog::MaskQueries(const std::string& line) {
  std::string masked;
  size_t from = 0;
  for (size_t scheme = line.find("://"); scheme != std::string::npos;
       scheme = line.find("://", from)) {
    const size_t end = line.find_first_of(" \t", scheme);
    const size_t query = line.find('?', scheme);
    if (query == std::string::npos || query >= end) {
      masked += line.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end == std::string::npos ? line.size() : end;
      continue;
    }
    masked += line.substr(from, query - from) + "?***";
    from = end == std::string::npos ? line.size() : end;
  }
  return masked + line.substr(from);
}

}  // namespace zego_sdk
