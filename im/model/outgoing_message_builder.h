#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "im/model/base_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "platform/nim/nim_msg_attach_def.h"
#include "platform/nim/nim_msg_def.h"

// What an outgoing picture became on disk: the copy that is uploaded, named by
// the message's id.
struct PreparedPicture {
  std::string client_msg_id;
  std::u16string upload_path;
  nim::IMImage image;
};

// Builds each kind of outgoing message, sends it and gives the bubble record that
// shows it at once. The send result comes later through the send observers.
// What a message tells of its file is read by the Prepare and Describe calls, which
// wait on the disk and so run on the helper thread; the Build calls do not.
// Files are taken as they are: a missing one still goes out (size -1) and the
// service's answer says what became of it; callers check before they describe.
class OutgoingMessageBuilder {
public:
  // Writes the upload copy of the picture into folder, made if missing.
  static PreparedPicture PreparePicture(const std::u16string& folder,
                                        const std::u16string& picture_path);
  static nim::IMFile DescribeFile(const std::u16string& path);
  static nim::IMAudio DescribeAudio(const std::u16string& path, int duration_ms);

  std::unique_ptr<BaseBubbleInfo> BuildTextMessage(const std::string& sender,
                                                   const std::string& session_id,
                                                   const QString& text, int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildImageMessage(const std::string& sender,
                                                    const std::string& session_id,
                                                    const PreparedPicture& picture,
                                                    int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildFileMessage(
      const std::string& sender, const std::string& session_id, const std::u16string& path,
      const nim::IMFile& file, const std::shared_ptr<UploadProgressHolder>& progress,
      int session_type);
  std::unique_ptr<BaseBubbleInfo> BuildAudioMessage(const std::string& sender,
                                                    const std::string& session_id,
                                                    const std::u16string& path,
                                                    const nim::IMAudio& audio, int session_type);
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
