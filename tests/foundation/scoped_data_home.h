#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the per-user data folder (XDG_DATA_HOME) at a fresh temporary
// folder for the object's lifetime.
class ScopedDataHome {
public:
  ScopedDataHome()
      : saved_(qgetenv("XDG_DATA_HOME")), had_value_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
  }
  ~ScopedDataHome() {
    if (had_value_) {
      qputenv("XDG_DATA_HOME", saved_);
    } else {
      qunsetenv("XDG_DATA_HOME");
    }
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  QString Path() const { return home_.path(); }

private:
  QTemporaryDir home_;
  QByteArray saved_;
  bool had_value_;
};
