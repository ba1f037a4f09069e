#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "im/model/base_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "platform/nim/nim_msg_def.h"

// Builds each kind of outgoing message, sends it and gives the bubble record that
// shows it at once. The send result comes later through the send observers.
// Files are taken as they are: a missing one still goes out (size -1) and the
// service's answer says what became of it; callers check before they build.
class OutgoingMessageBuilder {
public:
  std::unique_ptr<BaseBubbleInfo> BuildTextMessage(const std::string& sender,
                                                   const std::string& session_id,
                                                   const QString& text, int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildImageMessage(const std::string& sender,
                                                    const std::string& session_id,
                                                    const std::u16string& picture_path,
                                                    int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildFileMessage(
      const std::string& sender, const std::string& session_id, const QString& path,
      const std::shared_ptr<UploadProgressHolder>& progress, int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildAudioMessage(const std::string& sender,
                                                    const std::string& session_id,
                                                    const std::u16string& path, int duration_ms,
                                                    int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildCustomMessage(const std::string& sender,
                                                     const std::string& receiver,
                                                     const std::string& body,
                                                     const std::string& attachment);

  // Receiver, session type (any non-zero type is a team), sender, a new client
  // id and a whole-second time tag.
  static void FillCommonFields(nim::IMMessage* message, const std::string& sender,
                               const std::string& receiver, int session_type);

private:
  static std::unique_ptr<BaseBubbleInfo> SendAndShow(
      const nim::IMMessage& message, const std::string& json,
      const std::shared_ptr<UploadProgressHolder>& progress);
};
