/*
 * Passes the SDK's real-time session events straight to the RtsManager singleton. Each function
 * makes one direct call with its arguments unchanged and in the same order, so the manager's
 * handler runs on whichever thread the event arrives on. Nothing is logged, filtered or stored
 * here.
 */
#include "im/service/callback/rts_callback.h"

#include "im/service/manager/rts_manager.h"

namespace nim_comp {

void OnRtsStartNotify(const std::string& session_id, int channel_type, const std::string& uid,
                      const std::string& json_extension) {
  RtsManager::GetInstance()->OnStartNotify(session_id, channel_type, uid, json_extension);
}

void OnRtsAckNotify(const std::string& session_id, int channel_type, bool accept,
                    const std::string& uid) {
  RtsManager::GetInstance()->OnAckNotify(session_id, channel_type, accept, uid);
}

// Kept apart from OnRtsAckNotify although the parameters are the same, so the manager can tell the
// two events apart by the method called.
void OnRtsSyncAckNotify(const std::string& session_id, int channel_type, bool accept,
                        const std::string& uid) {
  RtsManager::GetInstance()->OnSyncAckNotify(session_id, channel_type, accept, uid);
}

void OnRtsConnectNotify(const std::string& session_id, int channel_type, int code,
                        const std::string& json) {
  RtsManager::GetInstance()->OnConnectNotify(session_id, channel_type, code, json);
}

void OnRtsMemberChange(const std::string& session_id, int channel_type, const std::string& uid,
                       int change_type) {
  RtsManager::GetInstance()->OnMemberChange(session_id, channel_type, uid, change_type);
}

// A hangup carries no channel type, so it names the session as a whole.
void OnRtsHangupNotify(const std::string& session_id, const std::string& uid) {
  RtsManager::GetInstance()->OnHangupNotify(session_id, uid);
}

void OnRtsControlNotify(const std::string& session_id, const std::string& info,
                        const std::string& uid) {
  RtsManager::GetInstance()->OnControlNotify(session_id, info, uid);
}

// The string carries its own length, so data with zero bytes in it passes through whole.
void OnRtsRecData(const std::string& session_id, int channel_type, const std::string& uid,
                  const std::string& data) {
  RtsManager::GetInstance()->OnRecData(session_id, channel_type, uid, data);
}

}  // namespace nim_comp
