#pragma once

class QCoreApplication;

// Installs the Chinese catalogue of the tr() keys, "translations/qt_zh.qm"
// relative to the working folder (the program's folder), on the application
// whether or not it loaded; without it windows show their keys, so a log line
// says so.
void InstallTranslation(QCoreApplication* app);
