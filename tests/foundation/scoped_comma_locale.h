#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <clocale>
#include <string>

// Switches the process's numbers (LC_NUMERIC) to a locale whose decimal mark
// is a comma, as QCoreApplication does under a German environment, for the
// object's lifetime. An installed German or French locale serves; otherwise
// one is compiled with localedef into a temporary folder. Available() is false
// when neither works on this machine.
class ScopedCommaLocale {
public:
  ScopedCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (Use(name)) {
        return;
      }
    }
    UseCompiled();
  }
  ~ScopedCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  bool Available() const { return available_; }

private:
  bool Use(const char* name) {
    available_ =
        std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',';
    return available_;
  }

  void UseCompiled() {
    const QString source = folder_.filePath(QStringLiteral("comma.def"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly)) {
      return;
    }
    file.write(
        "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    file.close();
    // The other categories stay undefined on purpose; -c writes the locale anyway.
    QProcess localedef;
    localedef.setStandardOutputFile(QProcess::nullDevice());
    localedef.setStandardErrorFile(QProcess::nullDevice());
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-c"), QStringLiteral("-i"), source,
                     folder_.filePath(QStringLiteral("comma"))});
    localedef.waitForFinished();
    const bool had_path = qEnvironmentVariableIsSet("LOCPATH");
    const QByteArray saved_path = qgetenv("LOCPATH");
    qputenv("LOCPATH", folder_.path().toUtf8());
    Use("comma");
    if (had_path) {
      qputenv("LOCPATH", saved_path);
    } else {
      qunsetenv("LOCPATH");
    }
  }

  std::string saved_;
  QTemporaryDir folder_;
  bool available_ = false;
};
