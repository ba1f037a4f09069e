#pragma once

#include <QLocalServer>
#include <QObject>

#include <cstdint>
#include <string>

#include <json/value.h>

#include "diagnostics/log/log_channel_reader.h"

class QLocalSocket;

// Serves the program's log channel: keeps the settings the program sends and
// uploads the files it hands over through the program's own upload path.
class LogProcessServer : public QObject {
  Q_OBJECT

public:
  // ownerPid: the only process allowed to write here (0: any of this user).
  LogProcessServer(const QString& name, qint64 ownerPid, QObject* parent = nullptr);

  bool Listen();
  // Feeds received bytes; complete messages are handled, a partial one waits.
  void Feed(const std::string& bytes);

private:
  void SlotNewConnection();
  bool PeerAllowed(QLocalSocket* socket) const;
  void HandleCommand(int command, const Json::Value& ext);
  // takeOver: the file is the log process's now and goes once it is reported.
  void UploadAndReport(const std::string& pathUtf8, const std::string& type, bool takeOver);

  QLocalServer server_;
  QString name_;
  qint64 owner_pid_ = 0;
  std::string buffer_;
  int64_t user_id_ = 0;
};
