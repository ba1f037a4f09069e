// Crashes for real with the crash handler installed. Its restarts append a
// line of the restart arguments to restarts.txt; CRASH_CHILD_MODE "always"
// makes every restarted instance crash again. Files go to CRASH_CHILD_FOLDER,
// dumps to CRASH_CHILD_DUMP_FOLDER where given. CRASH_CHILD_WHERE "thread"
// crashes on a second thread, "overflow" overflows the main thread's stack.
#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/os/crash_arguments.h"
#include "platform/os/crash_handler.h"

namespace {

std::string Folder() { return std::getenv("CRASH_CHILD_FOLDER"); }

void AppendLine(const std::string& file, const std::string& line) {
  std::ofstream(Folder() + "/" + file, std::ios::app) << line << "\n";
}

std::string Value(const QStringList& arguments, const char* key) {
  return crash_arguments::FindValue(arguments, QString::fromLatin1(key)).toStdString();
}

}  // namespace

// Not static, so the dump's stack names it.
void WriteToReadOnlyPage(volatile char* page) { page[0] = 1; }

// Recurses until the stack runs out, which is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

void Crash(const std::string& where) {
  if (where == "overflow") {
    Recurse(0);
  }
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  AppendLine("pages.txt", std::to_string(reinterpret_cast<uintptr_t>(page)));
  if (where == "thread") {
    std::thread([page] { WriteToReadOnlyPage(static_cast<volatile char*>(page)); }).join();
  }
  WriteToReadOnlyPage(static_cast<volatile char*>(page));
}

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  if (!Value(arguments, crash_arguments::kAppCrash).empty()) {
    AppendLine("restarts.txt", Value(arguments, crash_arguments::kAppCrash) + " " +
                                   Value(arguments, crash_arguments::kAccount) + " " +
                                   Value(arguments, crash_arguments::kErrCode) + " " +
                                   Value(arguments, crash_arguments::kUserId) + " " +
                                   Value(arguments, crash_arguments::kRetryTime) + " " +
                                   Value(arguments, "--config"));
    const char* mode = std::getenv("CRASH_CHILD_MODE");
    if (mode == nullptr || std::string(mode) != "always") {
      return 0;
    }
  }
  crash_handler::Settings settings;
  settings.program = argv[0];
  const char* dump_folder = std::getenv("CRASH_CHILD_DUMP_FOLDER");
  settings.dump_folder = dump_folder != nullptr ? dump_folder : Folder() + "/crash_files";
  settings.retry_time = crash_arguments::NextRetryTime(arguments);
  settings.extra_arguments = {"--config", "/etc/vexa/app_config.json"};
  crash_handler::Install(settings);
  crash_handler::SetIdentity("teacher01", "2147483650");

  const char* where = std::getenv("CRASH_CHILD_WHERE");
  Crash(where != nullptr ? where : "");
  return 2;
}
