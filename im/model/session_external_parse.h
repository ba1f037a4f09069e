#pragma once

#include "im/model/base_session_info.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"

// Fills session records from the IM service's session data and messages, and
// hands out the session list in pages. Holds no data.
class SessionExternalParse {
public:
  virtual ~SessionExternalParse() = default;

  // The next page_size records in session order that are not handed out yet.
  SessionInfoSet TakeSessionPage(int page_size, const SessionInfoMap& all,
                                 const SessionInfoMap& handed_out) const;
  void SessionFromSessionData(BaseSessionInfo& record, const nim::SessionData& entry,
                              const SessionInfoMap& known) const;
  void SessionFromMessage(BaseSessionInfo& record, const nim::IMMessage& message) const;
  void SetSummaryByMessageType(BaseSessionInfo& record, const nim::SessionData& entry) const;
};
