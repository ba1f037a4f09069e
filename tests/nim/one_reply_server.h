#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/wait_until.h"

// Answers one request on a loopback port with a fixed reply, once it has read the
// request: its head and as much of its body as Content-Length names, or up to
// the client's closing. A request that never comes, or stops half-way, ends the
// wait at the test deadline (or at once when the server goes), so a failing
// client fails its test instead of hanging it.
class OneReplyServer {
public:
  explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 1);
    if (pipe(stop_) != 0) {
      stop_[0] = stop_[1] = -1;  // poll skips it: only the deadline ends a wait
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~OneReplyServer() {
    [[maybe_unused]] const ssize_t woken = write(stop_[1], "x", 1);
    Join();
    close(stop_[0]);
    close(stop_[1]);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The request's body as it arrived, once the request was answered or given up.
  std::string Body() {
    Join();
    return body_;
  }

private:
  void Join() {
    if (thread_.joinable()) {
      thread_.join();
      close(listener_);
    }
  }

  // Until fd can be read: false when the deadline passed or the server is going.
  bool Readable(int fd, std::chrono::steady_clock::time_point deadline) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    return poll(fds, 2, static_cast<int>(left.count())) > 0 && fds[1].revents == 0 &&
           fds[0].revents != 0;
  }

  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + kTestDeadline;
    if (!Readable(listener_, deadline)) {
      return;
    }
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) {
      return;
    }
    std::string received;
    char buffer[65536];
    size_t head_end = std::string::npos;
    size_t wanted = 0;
    for (;;) {
      if (head_end != std::string::npos && received.size() >= head_end + 4 + wanted) {
        break;
      }
      if (!Readable(client, deadline)) {
        break;
      }
      const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) {
        break;
      }
      received.append(buffer, static_cast<size_t>(n));
      if (head_end == std::string::npos &&
          (head_end = received.find("\r\n\r\n")) != std::string::npos) {
        wanted = ContentLength(received.substr(0, head_end));
        if (received.find("\r\nExpect: 100-continue") < head_end) {
          const char go_on[] = "HTTP/1.1 100 Continue\r\n\r\n";
          (void)send(client, go_on, sizeof(go_on) - 1, MSG_NOSIGNAL);
        }
      }
    }
    if (head_end != std::string::npos) {
      body_ = received.substr(head_end + 4);
    }
    (void)send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    close(client);
  }

  static size_t ContentLength(std::string head) {
    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
    const size_t at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::strtoull(head.c_str() + at + 17, nullptr, 10);
  }

  std::string reply_;
  std::string body_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};
