#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "shell/startup/translation_start_up.h"

namespace {

QList<QTranslator*> AppTranslators() {
  return QCoreApplication::instance()->findChildren<QTranslator*>(QString(),
                                                                  Qt::FindDirectChildrenOnly);
}

// Start-up runs in the program's folder: the catalogue loads from there; in a
// folder without it the translator is installed all the same, empty. Qt's own
// words come from the system in both.
TEST(TranslationStartUpTest, InstallsTheCatalogueOfTheWorkingFolderAndQtsOwnWords) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  const struct {
    QString folder;
    QString save_text;
  } cases[] = {
      {QCoreApplication::applicationDirPath(), QStringLiteral("保存")},
      {empty.path(), QString()},
  };
  const QString saved = QDir::currentPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    ASSERT_TRUE(QDir::setCurrent(c.folder));
    const int before = AppTranslators().size();
    InstallTranslation(QCoreApplication::instance());
    QDir::setCurrent(saved);
    ASSERT_EQ(AppTranslators().size(), before + 2);
    QTranslator* installed = AppTranslators().last();
    EXPECT_EQ(installed->translate("QObject", "COMMON_SAVE"), c.save_text);
    QTranslator* qt_words = AppTranslators().at(before);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "查找范围：");
    for (QTranslator* translator : {installed, qt_words}) {
      EXPECT_TRUE(QCoreApplication::removeTranslator(translator));
      delete translator;
    }
  }
}

}  // namespace
