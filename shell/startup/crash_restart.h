#pragma once

#include <QStringList>
#include <string>

class StartUpWindow;

// Crash dumps go to "crash_files/" of the per-user folder; a crash restarts
// the program with this instance's restart count, until the limit, and with
// the same configuration file.
void InstallCrashDumps(const QStringList& arguments, const QString& config_path);

// Sign-in calls this so that a restart names the teacher (the user id is
// read from the current user).
void UpdateCrashIdentity(const std::string& account);

// The end of start-up: the update check on a normal start; after a crash the
// splash closes at once, the last sign-in's auth and token are read from the
// browser data cache on the disk thread, and once restored the crash report
// takes over.
void HandleCrashRestart(StartUpWindow* splash, const QStringList& arguments);
