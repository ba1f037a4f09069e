/*
 * Runs a Python service script as a child process and learns from its first line of output how to
 * reach it. The constructor spawns the child with pipes on its input and output, then blocks until
 * that line arrives, and parses it as JSON into the ports, CA file path and control key. If any
 * step fails, the ports stay 0. The input pipe stays open until the destructor closes it, which
 * tells the child to end.
 */
#include "tests/support/dev_service_process.h"

#include <fcntl.h>
#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/json_parse.h"

extern char** environ;

namespace {

std::string SourceDir() {
  const char* dir = std::getenv("VEXA_SOURCE_DIR");
  return dir != nullptr ? dir : ".";
}

Json::Value ParseJsonText(const std::string& text) {
  Json::Value value;
  return ParseJson(text, &value) ? value : Json::Value();
}

// The first line the service prints once it listens, or empty after the time-out.
std::string ReadFirstLine(int fd, int timeout_ms) {
  std::string line;
  char byte;
  pollfd entry{fd, POLLIN, 0};
  // The time-out starts anew for each byte; end of file or a read error also ends the line.
  while (::poll(&entry, 1, timeout_ms) == 1 && ::read(fd, &byte, 1) == 1 && byte != '\n') {
    line.push_back(byte);
  }
  return line;
}

}  // namespace

std::string DevServiceProcess::ClientConfigPath() {
  return SourceDir() + "/res/config/app_config.json";
}

Json::Value DevServiceProcess::Settings() {
  std::ifstream file(SourceDir() + "/devservice/data/service.json");
  std::stringstream text;
  text << file.rdbuf();
  return ParseJsonText(text.str());
}

DevServiceProcess::DevServiceProcess(const char* host) {
  const std::string script = SourceDir() + "/devservice/server.py";
  int in_pipe[2];
  int out_pipe[2];
  // Close-on-exec keeps the pipe ends themselves out of the child, which gets only the copies that
  // dup2 makes. If the child inherited the write end of its own input pipe, it would never see
  // that input close.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  // Certificates kept beside the tests are reused by the next run.
  const std::string state = std::filesystem::current_path().string() + "/devservice_state";
  std::vector<const char*> argv = {"/usr/bin/python3", script.c_str(), "--exit-with-stdin",
                                   "--state-dir", state.c_str()};
  if (host != nullptr) {
    argv.insert(argv.end(), {"--host", host});
  }
  // argv must end with a null pointer, so this follows the optional host.
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr,
                                  const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  stdin_fd_ = in_pipe[1];
  if (spawned != 0) {
    pid_ = -1;
    ::close(out_pipe[0]);
    return;
  }
  const Json::Value address = ParseJsonText(ReadFirstLine(out_pipe[0], 30000));
  ::close(out_pipe[0]);
  if (address.isObject()) {
    port_ = address["port"].asInt();
    untrusted_port_ = address["untrusted_port"].asInt();
    ca_file_ = address["ca_file"].asString();
    control_key_ = address["control_key"].asString();
  }
}

DevServiceProcess::~DevServiceProcess() {
  if (stdin_fd_ >= 0) {
    ::close(stdin_fd_);
  }
  if (pid_ > 0) {
    int status = 0;
    // It ends when its input closes; a service that does not is stopped.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      usleep(10000);
      if (i == 100) {
        kill(pid_, SIGTERM);
      }
    }
    // The wait above lasts about two seconds (200 x 10 ms), with SIGTERM after about one. A child
    // reaped there makes this waitpid return -1, not 0, so its old pid is never killed.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}
