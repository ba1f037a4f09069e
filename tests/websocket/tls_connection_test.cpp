/*
 * Checks that a TLS read which must answer a bad record with an alert does not raise SIGPIPE when
 * the socket can no longer be written. The test opens a connection to the loopback server,
 * completes an HTTP exchange, shuts its own sending side and reads on into a forged record. The
 * helpers drive the non-blocking reads and writes under a deadline, while a signal handler counts
 * any SIGPIPE.
 */
#include "platform/ws_socket/tls_connection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <string>

#include "loopback_ws_server.h"

using namespace easywsclient;

namespace {

// The type that a signal handler may portably write and the interrupted code then read.
volatile sig_atomic_t pipe_signals = 0;

void CountPipeSignal(int) { pipe_signals = pipe_signals + 1; }

// Counts SIGPIPE instead of dying of it while the test runs.
class PipeSignalCounter {
public:
  // Resets the count and keeps the earlier handler for the destructor to put back, so other tests
  // are unaffected.
  PipeSignalCounter() {
    pipe_signals = 0;
    struct sigaction counting {};
    counting.sa_handler = CountPipeSignal;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGPIPE, &counting, &previous_);
  }
  ~PipeSignalCounter() { sigaction(SIGPIPE, &previous_, nullptr); }

private:
  struct sigaction previous_ {};
};

// A write may take only part of the text or ask to wait. On failure or time-out it returns
// silently, and the caller notices when the expected reply is missing.
void WriteAll(TlsConnection* connection, const std::string& text) {
  size_t sent = 0;
  const Deadline deadline = DeadlineAfter(5000);
  while (sent < text.size()) {
    const IoResult result =
        connection->Write(reinterpret_cast<const uint8_t*>(text.data()) + sent, text.size() - sent);
    if (result.status == IoStatus::kOk) {
      sent += result.bytes;
    } else if (!WaitForStream(connection->Descriptor(), result.status, deadline)) {
      return;
    }
  }
}

// Reads until the text has arrived or the stream ends; false when it ended or failed.
bool ReadUntil(TlsConnection* connection, std::string* received, const std::string& text) {
  const Deadline deadline = DeadlineAfter(5000);
  // An empty text never counts as found, so the loop then runs until the stream ends, fails or
  // times out.
  while (text.empty() || received->find(text) == std::string::npos) {
    uint8_t buffer[1500];
    const IoResult result = connection->Read(buffer, sizeof(buffer));
    if (result.status == IoStatus::kOk) {
      received->append(reinterpret_cast<const char*>(buffer), result.bytes);
    } else if (result.status == IoStatus::kClosed || result.status == IoStatus::kError ||
               !WaitForStream(connection->Descriptor(), result.status, deadline)) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(TlsConnectionTest, ReadThatAlertsAGonePeerRaisesNoSigpipe) {
  const TestCertificates& certs = TestCertificates::Get();
  LoopbackWsServer server(
      [](ServerPeer& peer) {
        // Follows the 101 answer, so the client can read a whole good response before it meets the
        // bad record.
        peer.SendForgedRecord();
        peer.WaitForEnd();
      },
      UpgradeAnswer::kGood, certs.serverCert, certs.serverKey);
  const Deadline deadline = DeadlineAfter(5000);
  std::unique_ptr<TlsConnection> connection =
      TlsConnection::Open(TcpStream::ConnectHost("localhost", server.port(), deadline), "localhost",
                          certs.caFile, deadline);
  ASSERT_NE(connection, nullptr);
  WriteAll(connection.get(), "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
  std::string received;
  ASSERT_TRUE(ReadUntil(connection.get(), &received, "\r\n\r\n"));
  // Nothing can be written any more: the alert that reading the forged record owes fails.
  ASSERT_EQ(shutdown(connection->Descriptor(), SHUT_WR), 0);
  // Installed only now, so the count covers just the read that has to send the alert.
  PipeSignalCounter counter;
  // With no text to look for, false is the only possible result; the point is that the process
  // gets through the read with no signal counted.
  EXPECT_FALSE(ReadUntil(connection.get(), &received, std::string()));
  EXPECT_EQ(pipe_signals, 0);
}
