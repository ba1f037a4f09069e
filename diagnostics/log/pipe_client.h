#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>

// The writing end of the log-process channel: a local stream socket that only
// the expected process of the same user may serve. Writes never wait on a
// stalled reader; a message that does not fit is lost, as a failed write is.
class PipeClient {
public:
  PipeClient() = default;
  ~PipeClient();
  PipeClient(const PipeClient&) = delete;
  PipeClient& operator=(const PipeClient&) = delete;

  // expectedPid <= 0 accepts any process of this user.
  bool Connect(const std::u16string& name, pid_t expectedPid);
  bool Write(const std::string& bytes);
  bool IsConnected() const;
  void Close();

  // Where a local server of that name listens (the Qt local-socket convention).
  static std::string SocketPath(const std::u16string& name);

private:
  bool PeerIsExpected(pid_t expectedPid) const;

  mutable std::mutex lock_;
  std::u16string name_;
  int fd_ = -1;
};
