/*
 * Hands out paths inside one temporary folder, which is created on first use and removed with its
 * contents when the program's statics are destroyed.
 */
#include "tests/support/scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/test_set_up.h"

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir folder;
  return folder;
}

}  // namespace

bool UseFreshDataHome() {
  // The static initialiser runs once, so calls from several source files register a single set-up.
  static const bool kRegistered = RegisterTestSetUp(TestSetUpPhase::kBeforeApplication, [] {
    qputenv("XDG_DATA_HOME", QDir(Scratch().path()).filePath(QStringLiteral("data")).toUtf8());
  });
  return kRegistered;
}

QString ScratchPath(const QString& name) { return QDir(Scratch().path()).filePath(name); }

QString WriteTestFile(const QString& name, const QByteArray& contents) {
  const QString path = ScratchPath(name);
  QFile file(path);
  // An earlier file of the same name is replaced.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(contents);
  return path;
}
