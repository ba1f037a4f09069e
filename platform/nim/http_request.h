#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/nim/nim_http.h"

// A piece of a body that is sent from files: bytes in memory, or a file read while
// the body goes out.
struct HttpBodyPiece {
  std::string bytes;
  // Empty for bytes in memory.
  std::string path;
  FILE* file = nullptr;
  // The piece's length; a file's size when the transfer starts.
  long long size = 0;
};

// One request as the caller configured it, plus its transfer state.
struct HttpRequest {
  std::string url;
  std::string file_path;
  std::string body;
  // Set once a file is part of the body: body's bytes then lead them.
  std::vector<HttpBodyPiece> pieces;
  bool post = false;
  bool refused = false;
  long timeout_ms = 0;
  // Fail when fewer than low_speed_limit bytes per second move for low_speed_time seconds.
  long low_speed_limit = 0;
  long low_speed_time = 0;
  // A body written to a file may hold this many bytes; 0: the library's bound.
  long long max_file_bytes = 0;
  std::string proxy;
  std::vector<std::pair<std::string, std::string>> headers;
  nim_http_request_completed_cb completed_cb = nullptr;
  nim_http_request_response_cb response_cb = nullptr;
  const void* user_data = nullptr;
  nim_http_request_progress_cb progress_cb = nullptr;
  const void* progress_user_data = nullptr;

  std::string temp_path;
  FILE* file = nullptr;
  long long file_bytes = 0;
  std::string reply;
  size_t body_sent = 0;
  int id = 0;

  // Where the next body byte comes from while pieces are sent.
  size_t piece_index = 0;
  long long piece_offset = 0;

  // The completion, run once.
  void Complete(bool ok, int response_code);

  void AppendBody(const char* data, size_t size);
  void AppendBodyFile(const std::string& path);
  // Opens the body's files and fixes their sizes; false when one cannot be opened.
  bool OpenBodyFiles();
  long long BodySize() const;
  // Fills out with up to size bytes of the body; 0 at its end, or
  // kBodyReadFailed when a file gives out before its size.
  size_t ReadBody(char* out, size_t size);
  // Moves to a body offset (a resent body); false past its end or on a file error.
  bool SeekBody(long long offset);
  void CloseBodyFiles();

  static const size_t kBodyReadFailed;
};
