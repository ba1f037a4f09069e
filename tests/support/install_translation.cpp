/*
 * Loads a compiled Qt catalogue from beside the executable and installs it application-wide.
 */
#include "tests/support/install_translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdio>

bool InstallTestTranslation() {
  const QString path = QCoreApplication::applicationDirPath() + "/translations/qt_zh.qm";
  // Installing does not transfer ownership, so the application object is the parent that keeps the
  // translator alive.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const bool loaded = translator->load(path);
  if (!loaded) {
    std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
  }
  QCoreApplication::installTranslator(translator);
  return loaded;
}
