#pragma once

class QCoreApplication;

// Makes Chinese (China) the default locale (calendars, dates), installs Qt's
// own Chinese words from the system's Qt translations, then the Chinese
// catalogue of the tr() keys, "translations/qt_zh.qm" relative to the working
// folder (the program's folder), which answers first. Each is installed whether
// or not it loaded; a log line says when one did not (without the catalogue
// windows show their keys).
void InstallTranslation(QCoreApplication* app);
