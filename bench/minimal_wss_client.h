/*
 * Talks WebSocket over TLS to a server on this machine. The constructor does all the connecting
 * (TCP, TLS, then the HTTP upgrade), and open() tells whether every step went through; sending and
 * reading need it true. Outgoing frames are built whole and leave through WriteAll. Incoming bytes
 * pass through ReadExact, whose one buffer serves both Handshake and ReadText, so frames that
 * arrive right behind the upgrade reply wait there for the first ReadText. Nothing locks, so calls
 * must come one at a time.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The least a client needs for a hub exchange, as a reference for what the SDK costs:
// one blocking TLS connection (peer and host checked) on the caller's thread, an
// RFC 6455 handshake with its accept checked, masked text frames out and whole
// unfragmented frames in; the texts are the caller's.
class MinimalWssClient {
public:
  MinimalWssClient(int port, const std::string& ca_file) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_read_ahead(ctx_, 1);
    // A return from here on leaves open_ false; a null ssl_ and an fd_ of -1 tell the destructor
    // what was never made.
    if (SSL_CTX_load_verify_locations(ctx_, ca_file.c_str(), nullptr) != 1) {
      return;
    }
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    // Small frames leave at once instead of waiting for the peer to acknowledge earlier data.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      return;
    }
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // This call only names the host to the server; SSL_set1_host below puts the name into the
    // certificate check. Without it a certificate for another host, signed by the same CA, would
    // pass.
    SSL_set_tlsext_host_name(ssl_, "localhost");
    SSL_set1_host(ssl_, "localhost");
    open_ = SSL_connect(ssl_) == 1 && Handshake(port);
  }
  ~MinimalWssClient() {
    // SSL_set_fd leaves the descriptor to the caller, so SSL_free does not close it and both steps
    // are needed.
    if (ssl_ != nullptr) {
      SSL_free(ssl_);
    }
    if (fd_ >= 0) {
      close(fd_);
    }
    SSL_CTX_free(ctx_);
  }
  MinimalWssClient(const MinimalWssClient&) = delete;
  MinimalWssClient& operator=(const MinimalWssClient&) = delete;

  bool open() const { return open_; }

  bool SendText(const std::string& text) {
    std::string frame;
    // 14 is the longest head: 2 fixed bytes, 8 of length and 4 of mask.
    frame.reserve(text.size() + 14);
    frame += static_cast<char>(0x81);
    const size_t size = text.size();
    // The top bit of the second byte marks the frame as masked, the other seven hold the length or
    // 126 or 127 for a longer field. A text of 300 bytes gives 0xFE, 0x01, 0x2C.
    if (size < 126) {
      frame += static_cast<char>(0x80 | size);
    } else if (size < 65536) {
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(size >> 8);
      frame += static_cast<char>(size & 0xff);
    } else {
      frame += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) {
        frame += static_cast<char>((static_cast<uint64_t>(size) >> shift) & 0xff);
      }
    }
    unsigned char mask[4];
    RAND_bytes(mask, sizeof(mask));
    frame.append(reinterpret_cast<const char*>(mask), sizeof(mask));
    const size_t start = frame.size();
    frame += text;
    for (size_t i = 0; i < size; ++i) {
      frame[start + i] = static_cast<char>(frame[start + i] ^ mask[i % 4]);
    }
    return WriteAll(frame);
  }

  // The next text frame; pings are answered on the way. False when the connection ended.
  bool ReadText(std::string* text) {
    for (;;) {
      unsigned char head[2];
      if (!ReadExact(head, 2)) {
        return false;
      }
      uint64_t size = head[1] & 0x7f;
      const int extra = size == 126 ? 2 : size == 127 ? 8 : 0;
      if (extra > 0) {
        unsigned char length[8];
        if (!ReadExact(length, extra)) {
          return false;
        }
        // The length comes high byte first: 0x01, 0x2C gives 1, then 1 * 256 + 44 = 300.
        size = 0;
        for (int i = 0; i < extra; ++i) {
          size = size << 8 | length[i];
        }
      }
      // Refuses masked frames, fragments and lengths above the limit before text is resized, so a
      // false length cannot force a huge allocation.
      if ((head[1] & 0x80) != 0 || (head[0] & 0x80) == 0 || size > kMaxFrameBytes) {
        return false;
      }
      // Frames of all kinds are read into text, so after a false return it may hold a ping's
      // payload or an incomplete frame.
      text->resize(size);
      if (!ReadExact(&(*text)[0], size)) {
        return false;
      }
      const int opcode = head[0] & 0x0f;
      if (opcode == 0x1) {
        return true;
      }
      if (opcode == 0x8) {
        return false;
      }
      // The pong carries the ping's payload back. Other opcodes, binary ones included, are dropped
      // and the loop reads on.
      if (opcode == 0x9) {
        SendControl(0xA, *text);
      }
    }
  }

private:
  static constexpr uint64_t kMaxFrameBytes = 1 << 20;

  bool Handshake(int port) {
    unsigned char nonce[16];
    RAND_bytes(nonce, sizeof(nonce));
    const std::string key = Base64(nonce, sizeof(nonce));
    const std::string request = "GET /hub HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: " +
                                key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!WriteAll(request)) {
      return false;
    }
    std::string reply;
    // Going byte by byte stops exactly after the blank line, and costs little because ReadExact
    // copies from its buffer.
    while (reply.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (!ReadExact(&c, 1) || reply.size() > 8192) {
        return false;
      }
      reply += c;
    }
    const std::string magic = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(magic.data()), magic.size(), digest);
    return reply.compare(0, 12, "HTTP/1.1 101") == 0 &&
           reply.find("Sec-WebSocket-Accept: " + Base64(digest, sizeof(digest)) + "\r\n") !=
               std::string::npos;
  }

  static std::string Base64(const unsigned char* data, size_t size) {
    // Four characters for every three bytes begun: 16 bytes give 24, 20 give 28. The encoder's
    // closing zero lands on the string's own terminator.
    std::string text(4 * ((size + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), data, static_cast<int>(size));
    return text;
  }

  void SendControl(int opcode, const std::string& payload) {
    std::string frame(1, static_cast<char>(0x80 | opcode));
    frame += static_cast<char>(0x80 | payload.size());
    unsigned char mask[4];
    RAND_bytes(mask, sizeof(mask));
    frame.append(reinterpret_cast<const char*>(mask), sizeof(mask));
    for (size_t i = 0; i < payload.size(); ++i) {
      frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    }
    WriteAll(frame);
  }

  bool WriteAll(const std::string& data) {
    return SSL_write(ssl_, data.data(), static_cast<int>(data.size())) ==
           static_cast<int>(data.size());
  }

  // From the buffered TLS records first: one SSL_read brings several frames.
  bool ReadExact(void* into, size_t size) {
    char* out = static_cast<char*>(into);
    while (size > 0) {
      // Refills only when the buffer is used up, so unread bytes are not overwritten. A 2-byte
      // head with 1 byte left takes that one, refills and takes the other.
      if (begin_ == end_) {
        const int got = SSL_read(ssl_, buffer_, sizeof(buffer_));
        if (got <= 0) {
          return false;
        }
        begin_ = 0;
        end_ = static_cast<size_t>(got);
      }
      const size_t take = std::min(size, end_ - begin_);
      std::memcpy(out, buffer_ + begin_, take);
      begin_ += take;
      out += take;
      size -= take;
    }
    return true;
  }

  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool open_ = false;
  char buffer_[16384];
  size_t begin_ = 0;
  size_t end_ = 0;
};
