/*
 * Makes the value types in the IM controllers' signals known to Qt. A queued connection copies its
 * arguments into an event by registered type, and a call with an unregistered type is not
 * delivered, so this has to run before the first such signal is emitted.
 */
#include "im/model/im_model_meta_types.h"

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

#include "im/model/audio_bubble_info.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_team_def.h"

// Qt looks a type up by the name spelled in the signal, so aliases such as int64_t need their own
// line. A new argument type in a queued signal needs one too.
void RegisterImModelMetaTypes() {
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<int64_t>("int64_t");
  qRegisterMetaType<uint64_t>("uint64_t");
  qRegisterMetaType<nim::IMMessage>("nim::IMMessage");
  qRegisterMetaType<std::vector<nim::IMMessage>>("std::vector<nim::IMMessage>");
  qRegisterMetaType<nim::QueryMsglogResult>("nim::QueryMsglogResult");
  qRegisterMetaType<nim::SendMessageArc>("nim::SendMessageArc");
  qRegisterMetaType<nim::SessionData>("nim::SessionData");
  qRegisterMetaType<nim::SessionDataList>("nim::SessionDataList");
  qRegisterMetaType<nim::TeamInfo>("nim::TeamInfo");
  qRegisterMetaType<std::vector<nim::TeamMemberProperty>>("std::vector<nim::TeamMemberProperty>");
  qRegisterMetaType<AudioBubbleInfo>("AudioBubbleInfo");
}
