/*
 * Builds the body of an HTTP request, hands it out in chunks and reports the result. A body stays
 * in one string until AppendBodyFile is called; from then on it is an ordered list of memory and
 * file pieces. For such a list OpenBodyFiles must run before BodySize, ReadBody and SeekBody,
 * because it opens the files and sets their sizes. ReadBody and SeekBody share piece_index and
 * piece_offset as the read position.
 */
#include "platform/nim/http_request.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>

// The value libcurl takes from a read callback as an order to abort the transfer, so ReadBody's
// result can be passed on unchanged.
const size_t HttpRequest::kBodyReadFailed = CURL_READFUNC_ABORT;

void HttpRequest::Complete(bool ok, int response_code) {
  // completed_cb wins when both are set. The text given to response_cb points into reply, so it
  // lasts no longer than this request's unchanged reply.
  if (completed_cb != nullptr) {
    completed_cb(user_data, ok, response_code);
  } else if (response_cb != nullptr) {
    response_cb(user_data, ok, response_code, reply.c_str());
  }
}

void HttpRequest::AppendBody(const char* data, size_t size) {
  if (pieces.empty()) {
    body.append(data, size);
    return;
  }
  HttpBodyPiece piece;
  piece.bytes.assign(data, size);
  piece.size = static_cast<long long>(size);
  pieces.push_back(std::move(piece));
}

void HttpRequest::AppendBodyFile(const std::string& path) {
  // The first file moves the bytes gathered so far into a leading piece, which keeps the order of
  // the calls. Later AppendBody calls then add pieces and leave body empty.
  if (pieces.empty()) {
    HttpBodyPiece lead;
    lead.size = static_cast<long long>(body.size());
    lead.bytes.swap(body);
    pieces.push_back(std::move(lead));
  }
  HttpBodyPiece piece;
  piece.path = path;
  pieces.push_back(std::move(piece));
}

bool HttpRequest::OpenBodyFiles() {
  for (HttpBodyPiece& piece : pieces) {
    if (piece.path.empty()) {
      continue;
    }
    piece.file = std::fopen(piece.path.c_str(), "rb");
    struct stat info {};
    // A directory or a pipe may open but has no usable st_size. Files opened before a failure stay
    // in their pieces until CloseBodyFiles.
    if (piece.file == nullptr || fstat(fileno(piece.file), &info) != 0 || !S_ISREG(info.st_mode)) {
      return false;
    }
    piece.size = static_cast<long long>(info.st_size);
  }
  return true;
}

long long HttpRequest::BodySize() const {
  long long total = 0;
  for (const HttpBodyPiece& piece : pieces) {
    total += piece.size;
  }
  return total;
}

size_t HttpRequest::ReadBody(char* out, size_t size) {
  size_t filled = 0;
  while (filled < size && piece_index < pieces.size()) {
    HttpBodyPiece& piece = pieces[piece_index];
    // With 3 bytes left in the piece and room for 8, this takes 3 and the loop goes on to the next
    // piece.
    const size_t wanted =
        static_cast<size_t>(std::min<long long>(piece.size - piece_offset, size - filled));
    size_t got = wanted;
    if (piece.path.empty()) {
      piece.bytes.copy(out + filled, wanted, static_cast<size_t>(piece_offset));
    } else {
      got = std::fread(out + filled, 1, wanted, piece.file);
    }
    // A file that gives out before its size would end the body short.
    if (got < wanted) {
      return kBodyReadFailed;
    }
    filled += got;
    piece_offset += static_cast<long long>(got);
    // An empty piece also ends here: 0 bytes wanted, 0 read, offset 0 equals size 0.
    if (piece_offset == piece.size) {
      ++piece_index;
      piece_offset = 0;
    }
  }
  return filled;
}

bool HttpRequest::SeekBody(long long offset) {
  piece_index = 0;
  piece_offset = 0;
  // With pieces of 5 and 10 bytes, offset 7 gives piece 1 at offset 2. Offset 15 is the end and
  // succeeds; 16 leaves a remainder of 1 and fails.
  while (piece_index < pieces.size() && offset >= pieces[piece_index].size) {
    offset -= pieces[piece_index].size;
    ++piece_index;
  }
  if (piece_index == pieces.size()) {
    return offset == 0;
  }
  piece_offset = offset;
  // Later files may have been read in an earlier send, so they are rewound to 0 as well.
  for (size_t i = piece_index; i < pieces.size(); ++i) {
    const long long at = i == piece_index ? offset : 0;
    if (!pieces[i].path.empty() && fseeko(pieces[i].file, at, SEEK_SET) != 0) {
      return false;
    }
  }
  return true;
}

void HttpRequest::CloseBodyFiles() {
  for (HttpBodyPiece& piece : pieces) {
    if (piece.file != nullptr) {
      std::fclose(piece.file);
      piece.file = nullptr;
    }
  }
}
