#pragma once

#include <QStringList>
#include <string>

// The argument after the first one equal to key; empty when the key is
// missing or is the last argument.
std::u16string FindCommandLineValue(const std::u16string& key, const QStringList& arguments);

// Starts the running program's own executable again, detached, with these
// arguments; false when it could not be started.
bool StartNewInstance(const QStringList& arguments);
