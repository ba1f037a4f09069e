/*
 * Looks up a value in an argument list and launches programs as separate processes.
 * StartNewInstance hands this executable's path to StartDetachedProcess, which spawns the child
 * and leaves a detached thread to reap it.
 */
#include "foundation/process_util.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

std::u16string FindCommandLineValue(const std::u16string& key, const QStringList& arguments) {
  const int index = arguments.indexOf(QString::fromStdU16String(key));
  if (index < 0 || index + 1 >= arguments.size()) {
    return {};
  }
  return arguments.at(index + 1).toStdU16String();
}

bool StartDetachedProcess(const QString& path, const QStringList& arguments, qint64* pid) {
  // argv keeps raw pointers into these strings, so the vector must be complete before the first
  // pointer is taken; a later push_back could move them.
  std::vector<std::string> texts{QFile::encodeName(path).toStdString()};
  for (const QString& argument : arguments) {
    texts.push_back(argument.toStdString());
  }
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  // posix_spawn finds the end of the list by this null.
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  // Whenever it ends, it must not stay behind as a zombie.
  std::thread([child]() {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (pid != nullptr) {
    *pid = child;
  }
  return true;
}

bool StartNewInstance(const QStringList& arguments) {
  const QString program = QCoreApplication::applicationFilePath();
  if (program.isEmpty()) {
    return false;
  }
  return StartDetachedProcess(program, arguments);
}
