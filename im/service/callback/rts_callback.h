/*
 * Declares free functions, which can be registered as callbacks without an object whose lifetime
 * would matter. Every event names its session by session_id, and the arguments are references, so
 * a handler that defers work has to copy them.
 */
#pragma once

#include <string>

namespace nim_comp {

// The SDK's real-time session events, registered by IM start-up; each hands its
// event to the real-time session manager.
void OnRtsStartNotify(const std::string& session_id, int channel_type, const std::string& uid,
                      const std::string& json_extension);
// uid comes last here, after accept, whereas the start, member-change and data events have it
// right after channel_type.
void OnRtsAckNotify(const std::string& session_id, int channel_type, bool accept,
                    const std::string& uid);
void OnRtsSyncAckNotify(const std::string& session_id, int channel_type, bool accept,
                        const std::string& uid);
void OnRtsConnectNotify(const std::string& session_id, int channel_type, int code,
                        const std::string& json);
void OnRtsMemberChange(const std::string& session_id, int channel_type, const std::string& uid,
                       int change_type);
void OnRtsHangupNotify(const std::string& session_id, const std::string& uid);
void OnRtsControlNotify(const std::string& session_id, const std::string& info,
                        const std::string& uid);
void OnRtsRecData(const std::string& session_id, int channel_type, const std::string& uid,
                  const std::string& data);

}  // namespace nim_comp
