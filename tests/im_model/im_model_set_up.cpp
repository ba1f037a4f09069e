#include "im_model_set_up.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "im/model/emoji_table.h"
#include "im/model/im_user_context.h"
#include "tests/support/test_set_up.h"

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir folder;
  return folder;
}

// The per-user data folder (where IM media folders are made) is a fresh one.
const bool kDataHome = RegisterTestSetUp(TestSetUpPhase::kBeforeApplication, [] {
  qputenv("XDG_DATA_HOME", QDir(Scratch().path()).filePath(QStringLiteral("data")).toUtf8());
});

const bool kTables = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  EmojiTable::GetInstance()->LoadFile(
      WriteTestFile(QStringLiteral("emoji.xml"),
                    "<emoji><list><e ID=\"1\" Tag=\"[x]\" File=\"x.png\"/>"
                    "<e ID=\"2\" Tag=\"[smile]\" File=\"smile.png\"/></list></emoji>"));
  ImUserContext::GetInstance()->Init(kMe, "Vexalore");
});

}  // namespace

QString WriteTestFile(const QString& name, const QByteArray& contents) {
  const QString path = QDir(Scratch().path()).filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(contents);
  return path;
}
