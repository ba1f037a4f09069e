#pragma once

#include <QString>
#include <QStringList>

// The arguments of a restart after the session ended: the running process's own
// (without its path), with the configuration named by its absolute path, because
// the running program has left the folder a relative path was given from.
QStringList SessionRestartArguments(const QStringList& arguments, const QString& config_path);

// Fills the main window's restart service with a restart that keeps config_path.
void InstallSessionRestart(const QString& config_path);
