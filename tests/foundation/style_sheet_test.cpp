/*
 * Checks that a folder of .qss files is gathered, joined and set as the application's style sheet.
 * The fixture gives each test a temporary folder, and the tests compare the collected paths and
 * the text that ends up in qApp. That text belongs to the one application object, so the fixture
 * clears it before and after each test. The last test loads the real default folder found through
 * an environment variable.
 */
#include "foundation/widgets/style_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class StyleSheetTest : public ::testing::Test {
protected:
  void SetUp() override { qApp->setStyleSheet(QString()); }
  void TearDown() override { qApp->setStyleSheet(QString()); }

  QString Folder() const { return dir_.path() + "/"; }
  void Write(const QString& name, const QByteArray& text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir dir_;
};

TEST_F(StyleSheetTest, JoinsQssFilesByNameIgnoringCase) {
  Write("B.qss", "QLabel{color:#333333;}");
  Write("a.qss", "QWidget{font-family:\"微软雅黑\";}");
  Write("c.css", "ignored");
  // A folder named like a style sheet and a link to a.qss must both be passed over; following the
  // link would apply a.qss twice.
  QDir(dir_.path()).mkpath("d.qss");
  ASSERT_TRUE(QFile::link(dir_.filePath("a.qss"), dir_.filePath("link.qss")));

  QStringList paths;
  ASSERT_TRUE(CollectStyleSheetFiles(Folder(), paths));
  // A case-sensitive sort would put "B.qss" first, since 'B' (0x42) is below 'a' (0x61).
  EXPECT_EQ(paths, (QStringList{Folder() + "a.qss", Folder() + "B.qss"}));

  ASSERT_TRUE(LoadStyleSheetFolder(Folder()));
  EXPECT_EQ(qApp->styleSheet(),
            QString::fromUtf8("QWidget{font-family:\"微软雅黑\";}QLabel{color:#333333;}"));
}

TEST_F(StyleSheetTest, EmptyOrMissingLeavesStyleSheetAlone) {
  qApp->setStyleSheet("QWidget{}");
  Write("empty.qss", "");
  EXPECT_FALSE(LoadStyleSheetFolder(Folder()));
  QStringList paths;
  EXPECT_FALSE(CollectStyleSheetFiles(Folder() + "missing/", paths));
  EXPECT_TRUE(paths.isEmpty());
  // When no listed file can be opened the call answers false and the earlier sheet stays.
  EXPECT_FALSE(ApplyStyleSheetFiles({Folder() + "unreadable.qss"}));
  EXPECT_EQ(qApp->styleSheet(), "QWidget{}");
}

TEST_F(StyleSheetTest, UnreadableFilesAreSkipped) {
  Write("a.qss", "A{}");
  EXPECT_TRUE(ApplyStyleSheetFiles({Folder() + "gone.qss", Folder() + "a.qss"}));
  EXPECT_EQ(qApp->styleSheet(), "A{}");
}

TEST(ShippedStyleSheetTest, DefaultFolderLoads) {
  const QString folder = qEnvironmentVariable("VEXA_SOURCE_DIR") + "/res/qss/qss_default/";
  QStringList paths;
  ASSERT_TRUE(CollectStyleSheetFiles(folder, paths));
  ASSERT_FALSE(paths.isEmpty());
  EXPECT_TRUE(LoadStyleSheetFolder(folder));
  EXPECT_FALSE(qApp->styleSheet().isEmpty());
  qApp->setStyleSheet(QString());
}

}  // namespace
