/*
 * Runs one ZEGO room at a time through the SDK bridge and reacts to its events. SetRoomConfig
 * fixes the role and stream ids, LoginRoom enters, and publishing then begins from events: a
 * participant asks to join the live after login and publishes on the response, while the anchor
 * publishes when such a request arrives. Streams that appear are played in the remote view, and
 * the anchor mixes them with its own stream into mixed_stream_id_. lock_ guards the shared state;
 * methods ending in Locked expect it held.
 */
#include "rtc/controller/zego_room_manager.h"

#include <algorithm>
#include <utility>

#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"

namespace {

ZegoBridgeManager& Bridge() { return *ZegoBridgeManager::GetInstance(); }

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

ZegoRoomManager* ZegoRoomManager::GetInstance() {
  static ZegoRoomManager manager;
  return &manager;
}

void ZegoRoomManager::SetRoomConfig(const ZegoRoomConfig& config) {
  std::lock_guard<std::mutex> hold(lock_);
  // Also clears the views and the login handler, so callers set those after the configuration.
  ResetLocked();
  anchor_ = config.anchor;
  watch_only_ = config.watch_only;
  // The anchor publishes the first stream, a participant the second. A watching participant plays
  // the first; its publish id is set, but StartPublishLocked keeps it from being used. A watching
  // anchor gets neither.
  if (anchor_ && !watch_only_) {
    publish_stream_id_ = config.first_stream_id;
  } else if (!anchor_) {
    publish_stream_id_ = config.second_stream_id;
    if (watch_only_) {
      play_stream_id_ = config.first_stream_id;
    }
  }
  mixed_stream_id_ = config.mixed_stream_id;
}

bool ZegoRoomManager::LoginRoom(const std::string& room_id, const std::string& room_name) {
  std::lock_guard<std::mutex> hold(lock_);
  const int role = anchor_ ? kRoleAnchor : kRoleAudience;
  room_id_ = room_id;
  room_name_ = room_name;
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego login room_id:{0}").AppendText(room_id);
  // ResetLocked leaves the mix list alone, so it is emptied here for the new room.
  mix_list_.clear();
  return Bridge().LoginRoom(room_id, room_name, role);
}

void ZegoRoomManager::LeaveRoom() {
  std::lock_guard<std::mutex> hold(lock_);
  if (anchor_) {
    mix_list_.clear();
    Bridge().StopMixStream(mixed_stream_id_);
  }
  Bridge().StopPlayingStream(watch_only_ ? mixed_stream_id_ : play_stream_id_);
  Bridge().StopPublishing();
  Bridge().LogoutRoom();
  // Last, because the calls above need the ids and the role that this clears.
  ResetLocked();
}

void ZegoRoomManager::SetLoginResultCallback(std::function<void(int code)> callback) {
  std::lock_guard<std::mutex> hold(lock_);
  login_result_callback_ = std::move(callback);
}

void ZegoRoomManager::SetNetStatusCallback(std::function<void(int quality)> callback) {
  std::lock_guard<std::mutex> hold(lock_);
  net_status_callback_ = std::move(callback);
}

void ZegoRoomManager::SetLocalView(ZegoWindowHandle window) {
  std::lock_guard<std::mutex> hold(lock_);
  // Kept even when nothing is published yet: StartPublishLocked hands it to the bridge later.
  local_view_ = window;
  if (Bridge().IsPublishing() && !watch_only_) {
    Bridge().SetPreviewView(window);
  }
}

void ZegoRoomManager::SetRemoteView(ZegoWindowHandle window) {
  std::lock_guard<std::mutex> hold(lock_);
  remote_view_ = window;
  // Covers a stream that arrived before its window; in the other order OnStreamUpdated starts it.
  if (!play_stream_id_.empty() && !watch_only_) {
    Bridge().StartPlayingStream(play_stream_id_, window);
  }
}

void ZegoRoomManager::RetryStreams() {
  std::lock_guard<std::mutex> hold(lock_);
  // A last state of 0 means there is nothing to repeat.
  if (last_publish_state_ != 0) {
    StartPublishLocked();
  }
  if (last_play_state_ != 0 && remote_view_ != 0) {
    Bridge().StartPlayingStream(play_stream_id_, remote_view_);
  }
}

void ZegoRoomManager::StartPublish() {
  std::lock_guard<std::mutex> hold(lock_);
  StartPublishLocked();
}

// lock_ is a std::mutex and not recursive, so a method that holds it must call this and not
// StartPublish, which would lock it again.
void ZegoRoomManager::StartPublishLocked() {
  if (!watch_only_) {
    Bridge().StartPublishing(room_name_, publish_stream_id_, local_view_);
  }
}

void ZegoRoomManager::RequestJoinLive() {
  std::lock_guard<std::mutex> hold(lock_);
  RequestJoinLiveLocked();
}

void ZegoRoomManager::RequestJoinLiveLocked() {
  const int sequence = Bridge().RequestJoinLive();
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego join room request seq:{0}").AppendInt64(sequence);
}

void ZegoRoomManager::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  ResetLocked();
}

void ZegoRoomManager::ResetLocked() {
  room_id_.clear();
  room_name_.clear();
  publish_stream_id_.clear();
  play_stream_id_.clear();
  mixed_stream_id_.clear();
  local_view_ = 0;
  remote_view_ = 0;
  anchor_ = false;
  watch_only_ = false;
  // The network-quality handler is not dropped: it outlives a change of room.
  login_result_callback_ = nullptr;
}

// Adds the stream and sends the whole list again. With A published and B added the bridge gets
// {A}, then {A, B}; a second B returns false and sends nothing.
bool ZegoRoomManager::MixInLocked(const std::string& stream_id) {
  if (Contains(mix_list_, stream_id)) {
    return false;
  }
  mix_list_.push_back(stream_id);
  Bridge().MixStream(mixed_stream_id_, mix_list_);
  return true;
}

void ZegoRoomManager::OnInitSdk(int result) {
  LOG_LINE(LV_INF, u"zego init sdk res:{0}").AppendInt64(result);
}

void ZegoRoomManager::OnLoginRoom(int code, const std::string& room_id,
                                  const ZegoStreamList& /*streams*/) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego login room code:{0}, room_id:{1}")
      .AppendInt64(code)
      .AppendText(room_id);
  // Copied under the lock and called outside it, because a handler that calls back into this
  // manager would otherwise block on lock_.
  std::function<void(int)> callback;
  {
    std::lock_guard<std::mutex> hold(lock_);
    callback = login_result_callback_;
  }
  if (callback) {
    callback(code);
  }
  // A participant asks to join the live whatever the login's result.
  std::lock_guard<std::mutex> hold(lock_);
  if (!anchor_) {
    RequestJoinLiveLocked();
  }
}

void ZegoRoomManager::OnLogoutRoom(int code, const std::string& room_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego logout room code:{0}, room_id:{1}")
      .AppendInt64(code)
      .AppendText(room_id);
}

void ZegoRoomManager::OnKickOut(int reason, const std::string& room_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego kick out reason:{0}, room_id:{1}")
      .AppendInt64(reason)
      .AppendText(room_id);
}

void ZegoRoomManager::OnDisconnect(int code, const std::string& room_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego disconnect code:{0}, room_id:{1}")
      .AppendInt64(code)
      .AppendText(room_id);
}

void ZegoRoomManager::OnStreamUpdated(const std::string& /*room_id*/, const ZegoStreamList& streams,
                                      int update_type) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego stream updated call back ");
  std::lock_guard<std::mutex> hold(lock_);
  // A watching side leaves its play id as configured.
  if (watch_only_) {
    return;
  }
  if (update_type == kStreamsAdded) {
    for (const auto& stream : streams) {
      if (!stream) {
        continue;
      }
      // Remembered even without a window, so SetRemoteView can start it; of several new streams
      // the last is kept.
      play_stream_id_ = stream->GetStreamId();
      if (remote_view_ != 0) {
        Bridge().StartPlayingStream(play_stream_id_, remote_view_);
      }
    }
    if (anchor_ && !play_stream_id_.empty()) {
      MixInLocked(play_stream_id_);
    }
  } else if (update_type == kStreamsDeleted) {
    for (const auto& stream : streams) {
      if (!stream) {
        continue;
      }
      const std::string id = stream->GetStreamId();
      Bridge().StopPlayingStream(id);
      if (anchor_) {
        const auto found = std::find(mix_list_.begin(), mix_list_.end(), id);
        // The list holds an id at most once, since MixInLocked refuses duplicates, so one erase is
        // enough.
        if (found != mix_list_.end()) {
          mix_list_.erase(found);
        }
      }
    }
    if (anchor_) {
      // Sent once after the loop with what is left, even if no id was in the list.
      Bridge().MixStream(mixed_stream_id_, mix_list_);
    }
  }
}

void ZegoRoomManager::OnPublishState(int state_code, const std::string& stream_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego publish state code:{0}, stream-id:{1}")
      .AppendInt64(state_code)
      .AppendText(stream_id);
  std::lock_guard<std::mutex> hold(lock_);
  last_publish_state_ = state_code;
  if (state_code == 0 && anchor_) {
    // The anchor's own stream enters the mix once its publishing reports 0; repeated reports of 0
    // change nothing.
    MixInLocked(publish_stream_id_);
  }
}

void ZegoRoomManager::OnMixStream(int code, const std::string& output_stream_id) {
  // The cast logs the code as unsigned: -1 appears as 4294967295.
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego mix stream code:{0}, stream-id:{1}")
      .AppendInt64(static_cast<uint32_t>(code))
      .AppendText(output_stream_id);
}

void ZegoRoomManager::OnPlayState(int state_code, const std::string& stream_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"zego play state code:{0}, stream_id:{1}")
      .AppendInt64(state_code)
      .AppendText(stream_id);
  std::lock_guard<std::mutex> hold(lock_);
  // Read by RetryStreams, which restarts playing when this is not 0 and a remote view is set.
  last_play_state_ = state_code;
}

void ZegoRoomManager::OnJoinLiveRequest(int sequence, const std::string& user_id,
                                        const std::string& /*user_name*/,
                                        const std::string& room_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O,
                        u"zego join live request callback seq:{0}, user_id:{1}, room_id:{2}")
      .AppendInt64(sequence)
      .AppendText(user_id)
      .AppendText(room_id);
  std::lock_guard<std::mutex> hold(lock_);
  // Answered in either role; for the anchor the request is also the cue to publish.
  Bridge().RespondJoinLiveReq(sequence, 0);
  if (anchor_) {
    StartPublishLocked();
  }
}

void ZegoRoomManager::OnJoinLiveResponse(int code, const std::string& user_id,
                                         const std::string& /*user_name*/, int sequence) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O,
                        u"zego join live response callback code:{0}, fromUserId:{1}, seq:{2}")
      .AppendInt64(code)
      .AppendText(user_id)
      .AppendInt64(sequence);
  std::lock_guard<std::mutex> hold(lock_);
  // The participant's counterpart: the response to its own request starts its publishing.
  if (!anchor_ && !watch_only_) {
    StartPublishLocked();
  }
}

void ZegoRoomManager::OnNetStatus(int quality) {
  // Same pattern as in OnLoginRoom: the handler runs without the lock.
  std::function<void(int)> callback;
  {
    std::lock_guard<std::mutex> hold(lock_);
    callback = net_status_callback_;
  }
  if (callback) {
    callback(quality);
  }
}

// Returns a copy, which stays valid while SDK events change the list.
std::vector<std::string> ZegoRoomManager::MixList() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mix_list_;
}
