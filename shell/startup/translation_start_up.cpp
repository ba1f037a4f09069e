#include "shell/startup/translation_start_up.h"

#include <QCoreApplication>
#include <QTranslator>

#include "foundation/log_line.h"

namespace {

constexpr char kTranslationPath[] = "translations/qt_zh.qm";

}  // namespace

void InstallTranslation(QCoreApplication* app) {
  auto* translator = new QTranslator(app);
  if (!translator->load(QString::fromLatin1(kTranslationPath))) {
    LOG_LINE(LV_WAR, u"translation {0} not loaded, windows show their keys")
        .AppendText(kTranslationPath);
  }
  QCoreApplication::installTranslator(translator);
}
