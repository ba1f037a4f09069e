#pragma once

#include <QString>
#include <QStringList>

// The command line of a restart after a crash: key and value pairs after the
// program's name, read back by key.
namespace crash_arguments {

constexpr char kAppCrash[] = "AppCrash";
constexpr char kAccount[] = "Account";
constexpr char kErrCode[] = "ErrCode";
constexpr char kUserId[] = "UserId";
constexpr char kRetryTime[] = "RetryTime";

// Restarts in a row after which a crash ends the program for good, so a
// program that crashes at every start does not restart for ever.
constexpr int kRestartLimit = 3;

// The argument after the first one equal to key; empty when there is none.
QString FindValue(const QStringList& arguments, const QString& key);

// The restart count that a crash of this instance passes on: 0 unless this
// instance was itself restarted after a crash, else its own count plus one.
int NextRetryTime(const QStringList& arguments);

// Whether a crash carrying retry_time may still restart the program.
bool MayRestart(int retry_time);

}  // namespace crash_arguments
