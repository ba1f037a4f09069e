#pragma once

#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"
#include "platform/nim/nim_msg_def.h"

class SystemBubbleInfo;

// What a custom message's attachment holds for the chat.
struct CustomAttachInfo {
  enum Kind : int32_t { kNone = -1, kCallRecord = 0, kErrorBook = 1 };

  std::u16string text;
  int32_t kind = kNone;
  int32_t show_strategy = 0;
  int32_t content_type = -1;
};

// Turns IM messages into bubble records and names the per-account media folders.
// Holds no data.
class ChatBubbleExternalParse {
public:
  virtual ~ChatBubbleExternalParse() = default;

  // A new record the caller owns, or null for a message the chat does not show.
  BaseBubbleInfo* MessageToBubble(nim::IMMessage message, SessionType session_type) const;
  CustomAttachInfo ParseCustomAttachment(const std::string& sender,
                                         const std::string& attachment) const;
  void ParseTeamNotification(nim::IMMessage message, SystemBubbleInfo* record) const;

  // Folders end with "/" and are created when missing; empty when an id cannot
  // name a folder.
  std::u16string GetAccountDir(const std::string& account) const;
  std::u16string GetImageDir(const std::string& session_id) const;
  // A folder's path alone, for work that makes it on its own thread.
  std::u16string GetAudioDirPath(const std::string& session_id) const;
  std::u16string GetFileDirPath(const std::string& session_id) const;
  std::u16string GetImageDirPath(const std::string& session_id) const;
  // A new picture path in the session's image folder; out gets it without ".png".
  std::u16string MakeTempImagePath(const std::string& session_id, std::u16string& out) const;
};
