#pragma once

#include <QStringList>
#include <string>

// The argument after the first one equal to key; empty when the key is
// missing or is the last argument.
std::u16string FindCommandLineValue(const std::u16string& key, const QStringList& arguments);

// Starts the program at path with these arguments as a process of its own that
// outlives this one; false when it cannot be started. The new process's id
// goes to pid when given. Nothing of this process runs between the fork and
// the start, so it is safe from any thread of a busy program.
bool StartDetachedProcess(const QString& path, const QStringList& arguments, qint64* pid = nullptr);

// Starts the running program's own executable again, detached, with these
// arguments; false when it could not be started.
bool StartNewInstance(const QStringList& arguments);
