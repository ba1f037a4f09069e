// The server's answer to the upgrade request: line by line through the check,
// whose verdict must agree with the rules read here on their own, and whole
// through the handshake, which can never accept it (its key is random).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/upgrade_reply_check.h"
#include "platform/ws_socket/ws_handshake.h"
#include "platform/ws_socket/ws_url.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const char kKey[] = "dGhlIHNhbXBsZSBub25jZQ==";
// The accept value the model expects for kKey; the two must change together.
const char kAccept[] = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// Serves the input, then the end of the stream; takes every write.
class ScriptedStream : public easywsclient::ByteStream {
public:
  // Keeps only the pointer, so the data must outlive the stream.
  ScriptedStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  easywsclient::IoResult Read(uint8_t* buffer, size_t length) override {
    if (offset_ == size_) {
      return {easywsclient::IoStatus::kClosed, 0};
    }
    const size_t count = std::min(length, size_ - offset_);
    std::copy(data_ + offset_, data_ + offset_ + count, buffer);
    offset_ += count;
    return {easywsclient::IoStatus::kOk, count};
  }
  easywsclient::IoResult Write(const uint8_t*, size_t length) override {
    return {easywsclient::IoStatus::kOk, length};
  }
  int Descriptor() const override { return -1; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  // Once a non-blank character is found, the search from the back finds one too, so the length is
  // at least 1.
  return begin == std::string::npos ? std::string()
                                    : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Looks for the token in a comma-separated list, ignoring case and surrounding blanks:
// "keep-alive, Upgrade" matches, "upgraded" does not.
bool NamesUpgrade(const std::string& list) {
  size_t begin = 0;
  for (;;) {
    // Turns npos into the list's size, which also marks the last item.
    const size_t end = std::min(list.find(',', begin), list.size());
    if (Lower(Trim(list.substr(begin, end - begin))) == "upgrade") {
      return true;
    }
    if (end == list.size()) {
      return false;
    }
    begin = end + 1;
  }
}

// Whether an accepted answer holds what it must and nothing it must not.
bool AcceptableAnswer(const std::vector<std::string>& lines) {
  int status = 0;
  // A status line, at most 100 header lines and the empty line.
  if (lines.size() < 2 || lines.size() > 102 || !lines.back().empty() ||
      sscanf(lines[0].c_str(), "HTTP/1.1 %d", &status) != 1 || status != 101) {
    return false;
  }
  bool upgrade = false;
  bool connection = false;
  bool accept = false;
  // Skips the status line and the closing empty line.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    // A line without a colon neither helps nor spoils the answer in this model.
    if (colon == std::string::npos) {
      continue;
    }
    const std::string name = Lower(Trim(lines[i].substr(0, colon)));
    const std::string value = Trim(lines[i].substr(colon + 1));
    // Either header spoils the answer, whatever its value.
    if (name == "sec-websocket-extensions" || name == "sec-websocket-protocol") {
      return false;
    }
    // When one of these three headers is repeated, the last one decides, since each occurrence
    // overwrites the earlier result.
    upgrade = name == "upgrade" ? Lower(value) == "websocket" : upgrade;
    connection = name == "connection" ? NamesUpgrade(value) : connection;
    accept = name == "sec-websocket-accept" ? value == kAccept : accept;
  }
  return upgrade && connection && accept;
}

void CheckLines(const std::string& text) {
  easywsclient::UpgradeReplyCheck check(kKey);
  std::vector<std::string> lines;
  size_t at = 0;
  auto verdict = easywsclient::UpgradeReplyCheck::Verdict::kMore;
  // Stops at the first final verdict, so lines holds exactly what the check has seen. Using <=
  // lets text that ends in a line break yield one more, empty line.
  while (at <= text.size() && verdict == easywsclient::UpgradeReplyCheck::Verdict::kMore) {
    size_t end = text.find("\r\n", at);
    end = end == std::string::npos ? text.size() : end;
    lines.push_back(text.substr(at, end - at));
    verdict = check.AddLine(lines.back());
    // Steps over the two-byte line break; after the last piece this passes the size and ends the
    // loop.
    at = end + 2;
  }
  using Verdict = easywsclient::UpgradeReplyCheck::Verdict;
  // While the check still wants more lines there is no verdict to compare; otherwise acceptance
  // must match the model in both directions.
  Check((verdict == Verdict::kAccepted) == AcceptableAnswer(lines) || verdict == Verdict::kMore);
  // A reason is present exactly when the answer was refused.
  Check((verdict == Verdict::kRefused) == !check.reason().empty());
  if (verdict == Verdict::kRefused) {
    // Refusal is final: a further line, even the empty one that ends a header block, must not
    // change it.
    Check(check.AddLine("") == Verdict::kRefused);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckLines(std::string(reinterpret_cast<const char*>(data), size));
  easywsclient::WsUrl url;
  easywsclient::ParseWsUrl("ws://localhost/", &url);
  // Gives the handshake the same bytes from the start, followed by the end of the stream, so it
  // cannot wait for more input.
  ScriptedStream stream(data, size);
  Check(!easywsclient::PerformHandshake(&stream, "ws://localhost/", url, "",
                                        easywsclient::DeadlineAfter(1000)));
  return 0;
}
