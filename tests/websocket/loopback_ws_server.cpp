/*
 * Gives the client tests a real peer: it makes certificates with the openssl tool and serves one
 * connection, in plain TCP or TLS, on its own thread. The constructor binds and listens before the
 * thread starts, so the port is known and a client can connect at once. The thread then accepts,
 * does the TLS handshake if there is a context, answers the upgrade and hands a ServerPeer to the
 * test's script. ServerPeer reads and writes through TLS or the bare socket, depending on whether
 * it was given an SSL object.
 */
#include "loopback_ws_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ws_socket/ws_frame.h"
#include "platform/ws_socket/ws_handshake.h"

namespace {

// Bounds the wait for a client and, separately, each blocking receive or send on the accepted
// socket.
const int kTimeoutSeconds = 5;

// Aborts on a non-zero exit, since the tests cannot go on without certificates. The tool's own
// output is discarded, so the printed command is the clue to rerun by hand.
void RunOrDie(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    fprintf(stderr, "test certificates: failed: %s\n", command.c_str());
    abort();
  }
}

// Needs ca.pem and ca.key in dir already. Returns the path without its ending; the caller adds
// ".pem" or ".key".
std::string MakeSignedCert(const std::string& dir, const std::string& name,
                           const std::string& alt_names) {
  const std::string base = dir + "/" + name;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before openssl reads it.
  std::ofstream(base + ".ext") << "subjectAltName=" << alt_names
                               << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
  RunOrDie("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
           base + ".key -out " + base + ".csr -subj /CN=" + name);
  RunOrDie("openssl x509 -req -in " + base + ".csr -CA " + dir + "/ca.pem -CAkey " + dir +
           "/ca.key -CAcreateserial -days 2 -out " + base + ".pem -extfile " + base + ".ext");
  return base;
}

// Removes the certificates' folder at exit.
struct FolderRemover {
  std::string folder;
  ~FolderRemover() {
    // The overload with an error code reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Matches the name exactly, case included, and expects one space after the colon. An absent header
// gives an empty string.
std::string HeaderValue(const std::string& request, const std::string& name) {
  size_t at = request.find("\r\n" + name + ": ");
  if (at == std::string::npos) {
    return std::string();
  }
  // Skips the leading line break, the name, the colon and the space: for "Sec-WebSocket-Key" that
  // is 17 + 4 = 21 characters.
  at += name.size() + 4;
  return request.substr(at, request.find("\r\n", at) - at);
}

}  // namespace

// The function-local static runs the openssl commands on the first call only, and concurrent first
// callers wait for it to finish. The CA must be made before the two certificates it signs.
const TestCertificates& TestCertificates::Get() {
  static const TestCertificates certificates = [] {
    TestCertificates made;
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X characters.
    char pattern[] = "/tmp/ws_tests_XXXXXX";
    made.folder = mkdtemp(pattern);
    const std::string& dir = made.folder;
    RunOrDie("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
             dir + "/ca.key -out " + dir + "/ca.pem -days 2 -subj /CN=Loopback-Test-CA " +
             "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
    made.caFile = dir + "/ca.pem";
    const std::string server =
        MakeSignedCert(dir, "localhost", "DNS:localhost,IP:127.0.0.1,IP:::1");
    made.serverCert = server + ".pem";
    made.serverKey = server + ".key";
    const std::string wrong = MakeSignedCert(dir, "elsewhere", "DNS:elsewhere.invalid");
    made.wrongNameCert = wrong + ".pem";
    made.wrongNameKey = wrong + ".key";
    RunOrDie("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
             dir + "/self.key -out " + dir + "/self.pem -days 2 -subj /CN=localhost " +
             "-addext subjectAltName=DNS:localhost,IP:127.0.0.1");
    made.selfSignedCert = dir + "/self.pem";
    made.selfSignedKey = dir + "/self.key";
    return made;
  }();
  // Built after the certificates and so destroyed before them at exit. It keeps its own copy of
  // the path.
  static const FolderRemover remover{certificates.folder};
  return certificates;
}

std::string ServerUrl(const char* scheme, const char* host, int port, const char* path) {
  return std::string(scheme) + "://" + host + ":" + std::to_string(port) + path;
}

// Loops because a stream may deliver fewer bytes than asked for. False means that the peer closed,
// the read failed or the socket's time-out passed; bytes already read are then lost to the caller.
bool ServerPeer::ReadExact(void* buffer, size_t length) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  while (got < length) {
    ssize_t count = ssl_ != nullptr ? SSL_read(ssl_, bytes + got, static_cast<int>(length - got))
                                    : ::recv(descriptor_, bytes + got, length - got, 0);
    if (count <= 0) {
      return false;
    }
    got += static_cast<size_t>(count);
  }
  return true;
}

// Reads in wire order: two header bytes, the extended length, the mask key and the payload. On
// false the frame may be partly filled.
bool ServerPeer::ReadFrame(ServerFrame* frame) {
  uint8_t head[2];
  if (!ReadExact(head, 2)) {
    return false;
  }
  frame->final = (head[0] & 0x80) != 0;
  frame->opcode = head[0] & 0x0F;
  frame->masked = (head[1] & 0x80) != 0;
  // Up to 125 the seven bits are the length itself; 126 announces two more bytes and 127 eight.
  uint64_t length = head[1] & 0x7F;
  if (length >= 126) {
    uint8_t wide[8];
    const size_t count = length == 126 ? 2 : 8;
    if (!ReadExact(wide, count)) {
      return false;
    }
    length = 0;
    for (size_t i = 0; i < count; ++i) {
      // Most significant byte first: after 126, the bytes 0x01 0x00 give (1 << 8) | 0 = 256.
      length = (length << 8) | wide[i];
    }
  }
  if (frame->masked && !ReadExact(frame->mask, 4)) {
    return false;
  }
  frame->payload.assign(length, '\0');
  if (length > 0 && !ReadExact(&frame->payload[0], length)) {
    return false;
  }
  if (frame->masked) {
    for (size_t i = 0; i < length; ++i) {
      // The four key bytes repeat over the payload, so byte 5 uses mask[1]. XOR with the same key
      // undoes the client's masking.
      frame->payload[i] = static_cast<char>(frame->payload[i] ^ frame->mask[i % 4]);
    }
  }
  return true;
}

// Gives up quietly on failure, as a script may write to a client that has already left.
// MSG_NOSIGNAL keeps the plain-socket branch from raising SIGPIPE.
void ServerPeer::SendRaw(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t count =
        ssl_ != nullptr
            ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
            : ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) {
      return;
    }
    sent += static_cast<size_t>(count);
  }
}

void ServerPeer::SendFrame(uint8_t opcode, const std::string& payload, bool final) {
  std::vector<uint8_t> frame;
  // The null argument stands where a mask key would go: a server's frames go out unmasked.
  easywsclient::AppendFrame(&frame, opcode, reinterpret_cast<const uint8_t*>(payload.data()),
                            payload.size(), nullptr);
  if (!final) {
    // Clears the top bit, which marks the last fragment: a text frame's first byte 0x81 becomes
    // 0x01. The caller then continues the message with opcode 0.
    frame[0] &= 0x7F;
  }
  SendRaw(std::string(frame.begin(), frame.end()));
}

bool ServerPeer::WaitForEnd() {
  char byte;
  // Any failure to read a byte counts as the end; a byte that does arrive is consumed.
  return !ReadExact(&byte, 1);
}

void ServerPeer::SendForgedRecord() {
  // The explicit count of 5 keeps the zero byte in the header; without it the string would stop
  // after three bytes. The header's length 0x0020 is 32, matching the filler that follows.
  const std::string record = std::string("\x17\x03\x03\x00\x20", 5) + std::string(32, '\x5a');
  ::send(descriptor_, record.data(), record.size(), MSG_NOSIGNAL);
}

LoopbackWsServer::LoopbackWsServer(Script script, UpgradeAnswer answer, const std::string& cert,
                                   const std::string& key, int family)
    : script_(std::move(script)), answer_(answer) {
  // context_ stays null without a certificate, and Serve takes that as the sign to speak plain
  // TCP.
  if (!cert.empty()) {
    context_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(context_, cert.c_str());
    SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM);
  }
  listener_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zeroed, so the port is 0 and the kernel picks a free one; this lets servers run side by side
  // without agreeing on ports.
  sockaddr_storage address{};
  socklen_t size = 0;
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    size = sizeof(sockaddr_in6);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size = sizeof(sockaddr_in);
  }
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
  ::listen(listener_, 4);
  // Reads back the port that bind chose, in network byte order.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                   : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  // Comes last because Serve uses the listener and the context set up above.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackWsServer::~LoopbackWsServer() {
  // The thread must be done before the listener and context it uses are released. SSL_CTX_free
  // accepts the null of a plain server.
  Join();
  ::close(listener_);
  SSL_CTX_free(context_);
}

void LoopbackWsServer::Join() {
  // Makes a second call harmless, so a test may join early and the destructor still joins. The
  // join also makes what the thread wrote, request_ included, visible to the caller.
  if (thread_.joinable()) {
    thread_.join();
  }
}

void LoopbackWsServer::Serve() {
  pollfd entry{listener_, POLLIN, 0};
  // Accepting directly could block forever if no client came, and the destructor's join with it.
  if (::poll(&entry, 1, kTimeoutSeconds * 1000) != 1) {
    return;
  }
  int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (descriptor < 0) {
    return;
  }
  // These limits also cover the TLS handshake, since SSL_accept reads and writes through the same
  // socket.
  timeval timeout{kTimeoutSeconds, 0};
  setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  SSL* ssl = nullptr;
  bool ready = true;
  if (context_ != nullptr) {
    ssl = SSL_new(context_);
    SSL_set_fd(ssl, descriptor);
    ready = SSL_accept(ssl) == 1;
  }
  ServerPeer peer(descriptor, ssl);
  // The script runs only after a finished handshake and a 101 answer. Either failure still falls
  // through to the cleanup below.
  if (ready && Answer(peer)) {
    script_(peer);
  }
  // SSL_set_fd does not hand over ownership of the descriptor, so it is closed separately. No TLS
  // closing alert is sent here; the client sees the connection itself end.
  if (ssl != nullptr) {
    SSL_free(ssl);
  }
  ::close(descriptor);
}

// Returns true only if a 101 answer was sent, even one the client ought to refuse; false keeps the
// script from running.
bool LoopbackWsServer::Answer(ServerPeer& peer) {
  // One byte at a time, so nothing after the blank line is taken from the frames the script will
  // read. The size limit ends the loop for a header that does not finish.
  while (request_.size() < 8192 && request_.find("\r\n\r\n") == std::string::npos) {
    char byte;
    if (!peer.ReadExact(&byte, 1)) {
      return false;
    }
    request_.push_back(byte);
  }
  std::string accept = easywsclient::ComputeAcceptKey(HeaderValue(request_, "Sec-WebSocket-Key"));
  std::string extra;
  switch (answer_) {
    case UpgradeAnswer::kGood:
      break;
    case UpgradeAnswer::kExtension:
      extra = "Sec-WebSocket-Extensions: permessage-deflate\r\n";
      break;
    case UpgradeAnswer::kSubprotocol:
      extra = "Sec-WebSocket-Protocol: chat\r\n";
      break;
    case UpgradeAnswer::kWrongAccept:
      // A well-formed value computed from a fixed key instead of the client's, so only the
      // comparison with the sent key can reveal it.
      accept = easywsclient::ComputeAcceptKey("AAAAAAAAAAAAAAAAAAAAAA==");
      break;
    case UpgradeAnswer::kStatus200:
      peer.SendRaw("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
      return false;
    case UpgradeAnswer::kNone:
      // Holds the connection open without a reply until the client leaves or the read fails.
      peer.WaitForEnd();
      return false;
  }
  peer.SendRaw(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n" + extra + "\r\n");
  return true;
}
