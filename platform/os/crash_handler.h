#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Crash dumps and the restart after a crash. A fatal signal on any thread
// writes a dump file into the dump folder (named by the local date and time of
// the crash), then starts the program again with the crash-restart command
// line (see crash_arguments.h) unless the restart limit is reached, and ends
// the process with the signal's default action. A second fault while the dump
// is written ends the process at once, so a crash never restarts in a loop.
namespace crash_handler {

struct Settings {
  std::string program;      // the executable to start again
  std::string dump_folder;  // created with its parents when missing
  int retry_time = 0;       // the count this instance passes on
  // Passed on after the crash pairs, so the new instance keeps this one's
  // options (at most kMaxExtraArguments, each shorter than a path).
  std::vector<std::string> extra_arguments;
};

constexpr size_t kMaxExtraArguments = 4;

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack of the calling thread (a stack overflow there still dumps).
void Install(const Settings& settings);

// The teacher named by a restart; updated when sign-in changes them.
void SetIdentity(const std::string& account, const std::string& user_id);

// "yyyy-MM-dd-hhmmss.dmp" for seconds since the epoch in local time.
void FormatDumpFileName(int64_t local_seconds, char* out, size_t out_size);

}  // namespace crash_handler
