#include "foundation/process_util.h"

#include <QCoreApplication>
#include <QProcess>

std::u16string FindCommandLineValue(const std::u16string& key, const QStringList& arguments) {
  const int index = arguments.indexOf(QString::fromStdU16String(key));
  if (index < 0 || index + 1 >= arguments.size()) {
    return {};
  }
  return arguments.at(index + 1).toStdU16String();
}

bool StartNewInstance(const QStringList& arguments) {
  const QString program = QCoreApplication::applicationFilePath();
  if (program.isEmpty()) {
    return false;
  }
  return QProcess::startDetached(program, arguments);
}
