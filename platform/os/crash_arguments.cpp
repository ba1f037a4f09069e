/*
 * Looks up a restart's arguments by key, and counts and limits restarts in a row.
 */
#include "platform/os/crash_arguments.h"

namespace crash_arguments {

QString FindValue(const QStringList& arguments, const QString& key) {
  const int at = arguments.indexOf(key);
  if (at < 0 || at + 1 >= arguments.size()) {
    return QString();
  }
  return arguments.at(at + 1);
}

int NextRetryTime(const QStringList& arguments) {
  if (FindValue(arguments, kAppCrash).isEmpty()) {
    return 0;
  }
  bool ok = false;
  const int own = FindValue(arguments, kRetryTime).toInt(&ok);
  // A missing, unreadable or negative count gives 1; a count of 2 gives 3, which MayRestart
  // refuses.
  return (ok && own >= 0) ? own + 1 : 1;
}

bool MayRestart(int retry_time) { return retry_time < kRestartLimit; }

}  // namespace crash_arguments
