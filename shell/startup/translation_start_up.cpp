#include "shell/startup/translation_start_up.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "foundation/log_line.h"

namespace {

constexpr char kTranslationPath[] = "translations/qt_zh.qm";
// Qt's own words (file dialogs, standard buttons, edit menus), from the system's Qt.
constexpr char kQtTranslation[] = "qtbase_zh_CN";

void InstallQtTranslation(QCoreApplication* app) {
  auto* translator = new QTranslator(app);
  const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
  if (!translator->load(QString::fromLatin1(kQtTranslation), folder)) {
    LOG_LINE(LV_WAR, u"Qt translation {0} not loaded from {1}, its dialogs speak English")
        .AppendText(kQtTranslation)
        .Append(folder.toStdU16String());
  }
  QCoreApplication::installTranslator(translator);
}

}  // namespace

void InstallTranslation(QCoreApplication* app) {
  // Month and day names and date formats (the calendar) follow the default
  // locale, which would otherwise be the machine's, often English.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  InstallQtTranslation(app);
  auto* translator = new QTranslator(app);
  if (!translator->load(QString::fromLatin1(kTranslationPath))) {
    LOG_LINE(LV_WAR, u"translation {0} not loaded, windows show their keys")
        .AppendText(kTranslationPath);
  }
  QCoreApplication::installTranslator(translator);
}
