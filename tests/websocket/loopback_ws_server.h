#pragma once

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Certificates made by the openssl tool in a temporary folder, once per run:
// a CA, a server certificate it signed for localhost and 127.0.0.1, one it
// signed for another name, and a self-signed one for localhost.
struct TestCertificates {
  std::string folder;
  std::string caFile;
  std::string serverCert;
  std::string serverKey;
  std::string wrongNameCert;
  std::string wrongNameKey;
  std::string selfSignedCert;
  std::string selfSignedKey;

  static const TestCertificates& Get();
};

struct ServerFrame {
  bool final = false;
  uint8_t opcode = 0;
  bool masked = false;
  uint8_t mask[4] = {0, 0, 0, 0};
  std::string payload;  // unmasked
};

// The server's side of one accepted connection; blocking, with a read time-out
// so that a test never hangs.
class ServerPeer {
public:
  ServerPeer(int descriptor, SSL* ssl) : descriptor_(descriptor), ssl_(ssl) {}
  bool ReadFrame(ServerFrame* frame);
  void SendFrame(uint8_t opcode, const std::string& payload, bool final = true);
  void SendRaw(const std::string& bytes);
  // True when the client shut the connection before sending anything more.
  bool WaitForEnd();
  // Puts an application-data record that fails its integrity check on the wire
  // past the TLS session: the client answers it with a fatal alert.
  void SendForgedRecord();

private:
  friend class LoopbackWsServer;
  bool ReadExact(void* buffer, size_t length);

  int descriptor_;
  SSL* ssl_;
};

enum class UpgradeAnswer { kGood, kWrongAccept, kStatus200, kNone, kExtension, kSubprotocol };

// A WebSocket server for one connection on 127.0.0.1 (or ::1 for AF_INET6), on
// a thread of its own: accepts, answers the upgrade as told, then runs the script.
class LoopbackWsServer {
public:
  using Script = std::function<void(ServerPeer& peer)>;

  // cert and key empty: plain TCP.
  explicit LoopbackWsServer(Script script, UpgradeAnswer answer = UpgradeAnswer::kGood,
                            const std::string& cert = std::string(),
                            const std::string& key = std::string(), int family = AF_INET);
  ~LoopbackWsServer();

  int port() const { return port_; }
  // Waits for the script to end; then request() holds the upgrade request.
  void Join();
  const std::string& request() const { return request_; }

private:
  void Serve();
  bool Answer(ServerPeer& peer);

  Script script_;
  UpgradeAnswer answer_;
  SSL_CTX* context_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::string request_;
  std::thread thread_;
};

// A URL of the server with the given scheme and host.
std::string ServerUrl(const char* scheme, const char* host, int port, const char* path);
