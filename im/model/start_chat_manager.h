#pragma once

#include <QObject>
#include <cstdint>
#include <string>

#include "im/model/base_session_info.h"
#include "platform/nbase/weak_callback.h"

// Opens a P2P chat with a student from the student pages. A record without the
// student's IM account asks the service for it first. The chat opens on the
// messages page with a heap copy of the session that the main window owns.
class StartChatManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static StartChatManager* GetInstance();

  void StartChat(const BaseSessionInfo& record);

  static std::string StartChatPath(int64_t peer_user_id);

signals:
  void SignalShowErrorMessage(std::u16string message);
  void SignalOpenChat(std::string accid);

private slots:
  void SlotShowErrorMessage(std::u16string message);
  void SlotOpenChat(std::string accid);

private:
  StartChatManager();
};
