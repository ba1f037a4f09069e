/*
 * Carries out the client's side of the WebSocket opening handshake on a connected stream.
 * PerformHandshake makes a fresh key, sends the request built around it, and feeds the answer line
 * by line to an UpgradeReplyCheck that holds the same key, until that gives a verdict. One
 * deadline covers the writing and the reading, so a slow server cannot stretch it line by line.
 */
#include "platform/ws_socket/ws_handshake.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <random>
#include <vector>

#include "platform/ws_socket/upgrade_reply_check.h"
#include "platform/ws_socket/ws_log.h"

namespace easywsclient {

namespace {

// Fixed by RFC 6455, the same for every client and server; a changed character would make the
// accept values differ.
const char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
const size_t kMaxStatusLine = 255;
const size_t kMaxHeaderLine = 4096;

std::string Base64(const unsigned char* data, size_t length) {
  // EVP_EncodeBlock also writes a closing zero byte, hence the + 1: 16 bytes of input need 24
  // characters and 25 bytes of room. The count it returns leaves the zero out.
  std::vector<unsigned char> out(4 * ((length + 2) / 3) + 1);
  int written = EVP_EncodeBlock(out.data(), data, static_cast<int>(length));
  return std::string(reinterpret_cast<char*>(out.data()), written);
}

// A write may take only part of the text, so sent moves on by what was taken. When the stream can
// take nothing now, WaitForStream waits for it, and its failure ends the attempt.
bool WriteAll(ByteStream* stream, const std::string& text, Deadline deadline) {
  size_t sent = 0;
  while (sent < text.size()) {
    IoResult result =
        stream->Write(reinterpret_cast<const uint8_t*>(text.data()) + sent, text.size() - sent);
    if (result.status == IoStatus::kOk) {
      sent += result.bytes;
    } else if (result.status == IoStatus::kClosed || result.status == IoStatus::kError ||
               !WaitForStream(stream->Descriptor(), result.status, deadline)) {
      return false;
    }
  }
  return true;
}

enum class LineResult { kOk, kTooLong, kFailed };

// Reads one line ending in CR LF (the CR LF is not kept).
LineResult ReadLine(ByteStream* stream, size_t limit, Deadline deadline, std::string* line) {
  line->clear();
  // The limit counts the CR LF too: with 255, the longest line that passes has 253 characters.
  while (line->size() < limit) {
    uint8_t byte = 0;
    IoResult result = stream->Read(&byte, 1);
    if (result.status == IoStatus::kOk) {
      line->push_back(static_cast<char>(byte));
      // Only the pair ends a line; a lone CR or LF stays in it as an ordinary character.
      if (line->size() >= 2 && line->compare(line->size() - 2, 2, "\r\n") == 0) {
        line->resize(line->size() - 2);
        return LineResult::kOk;
      }
    } else if (result.status == IoStatus::kClosed || result.status == IoStatus::kError ||
               !WaitForStream(stream->Descriptor(), result.status, deadline)) {
      return LineResult::kFailed;
    }
  }
  return LineResult::kTooLong;
}

}  // namespace

std::string MakeHandshakeKey() {
  unsigned char bytes[16];
  // Without random bytes from OpenSSL the key is filled from std::random_device, so it is still
  // different for each connection.
  if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
    std::random_device device;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(device());
    }
  }
  return Base64(bytes, sizeof(bytes));
}

// The SHA-1 digest has 20 bytes, so the result has 28 characters. The key goes in as its Base64
// text, not as the 16 bytes behind it.
std::string ComputeAcceptKey(const std::string& key) {
  const std::string text = key + kAcceptGuid;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  return Base64(digest, length);
}

std::string BuildUpgradeRequest(const WsUrl& url, const std::string& origin,
                                const std::string& key) {
  // The leading slash is added here: a path of "chat" asks for "/chat".
  std::string request = "GET /" + url.path + " HTTP/1.1\r\n";
  request += "Host: " + HostHeaderName(url);
  // Port 80 is implied and left out; 8080 appears as ":8080" after the host name.
  if (url.port != 80) {
    request += ":" + std::to_string(url.port);
  }
  request += "\r\n";
  request += "Upgrade: websocket\r\n";
  request += "Connection: keep-alive, Upgrade\r\n";
  if (!origin.empty()) {
    request += "Origin: " + origin + "\r\n";
  }
  request += "Sec-WebSocket-Key: " + key + "\r\n";
  request += "Sec-WebSocket-Version: 13\r\n";
  // The empty line ends the request; without it the server would go on waiting for headers.
  request += "\r\n";
  return request;
}

bool PerformHandshake(ByteStream* stream, const std::string& url, const WsUrl& parsed,
                      const std::string& origin, Deadline deadline) {
  const std::string key = MakeHandshakeKey();
  if (!WriteAll(stream, BuildUpgradeRequest(parsed, origin, key), deadline)) {
    WriteLog("could not send the WebSocket upgrade request to " + url);
    return false;
  }
  UpgradeReplyCheck check(key);
  UpgradeReplyCheck::Verdict verdict = UpgradeReplyCheck::Verdict::kMore;
  std::string line;
  // The limit changes after the first pass: the status line gets the short one, the headers after
  // it the longer one.
  for (size_t limit = kMaxStatusLine; verdict == UpgradeReplyCheck::Verdict::kMore;
       limit = kMaxHeaderLine) {
    const LineResult result = ReadLine(stream, limit, deadline, &line);
    if (result == LineResult::kFailed) {
      WriteLog("no WebSocket upgrade answer from " + url);
      return false;
    }
    if (result == LineResult::kTooLong) {
      WriteLog("invalid WebSocket upgrade answer from " + url);
      return false;
    }
    verdict = check.AddLine(line);
  }
  if (verdict == UpgradeReplyCheck::Verdict::kRefused) {
    WriteLog(check.reason() + " connecting to " + url);
    return false;
  }
  return true;
}

}  // namespace easywsclient
