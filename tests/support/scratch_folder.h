#pragma once

#include <QByteArray>
#include <QString>

// One fresh temporary folder for the whole test executable.

// Points the per-user data folder (XDG_DATA_HOME) into that folder before the
// application starts. Always true: call it from a constant at namespace scope of
// each source file that needs it; the executable registers it once.
bool UseFreshDataHome();
// The path of name in that folder.
QString ScratchPath(const QString& name);
// Writes a file into that folder and returns its path.
QString WriteTestFile(const QString& name, const QByteArray& contents);
