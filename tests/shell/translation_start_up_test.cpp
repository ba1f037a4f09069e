#include <QCoreApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLocale>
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

// Qt names months and days and writes dates in the default locale; on an
// English machine the start-date calendar spoke English.
TEST(TranslationStartUpTest, DatesAndCalendarsSpeakChinese) {
  const QLocale saved = QLocale();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  InstallTranslation(QCoreApplication::instance());
  const QLocale chosen = QLocale();
  QCalendarWidget calendar;
  QLocale::setDefault(saved);
  for (QTranslator* translator : AppTranslators().mid(AppTranslators().size() - 2)) {
    EXPECT_TRUE(QCoreApplication::removeTranslator(translator));
    delete translator;
  }
  EXPECT_EQ(chosen.language(), QLocale::Chinese);
  EXPECT_EQ(calendar.locale().standaloneMonthName(12), QStringLiteral("十二月"));
  EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
  EXPECT_EQ(chosen.toString(QDate(2027, 3, 1), QLocale::ShortFormat), QStringLiteral("2027/3/1"));
}

}  // namespace
