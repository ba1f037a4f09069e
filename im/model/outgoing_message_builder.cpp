/*
 * Turns text, pictures, files, audio and custom content into outgoing messages. Each Build method
 * fills an nim::IMMessage, derives the service's JSON from the same fields and hands both to
 * SendAndShow, which sends the JSON and converts the message into a bubble. Because both come from
 * one message, the bubble and the sent data agree on client id, receiver and time. A picture needs
 * PreparePicture first, since its id also names the upload file; files and audio are described
 * beforehand by DescribeFile and DescribeAudio.
 */
#include "im/model/outgoing_message_builder.h"

#include <ctime>

#include <QImage>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/service/manager/session_manager.h"
#include "im/service/manager/session_util.h"
#include "platform/nim/nim_json.h"

namespace {

// The status of a message that is on its way.
constexpr int kOutgoingMessageBuilderLogStatusSending = 4;

using nim_comp::SessionManager;

// Sets talk_id itself because FillCommonFields leaves it alone. For an outgoing message the
// conversation and the receiver are the same id, so talk_id and to_accid both become session_id.
nim::IMMessage NewMessage(const std::string& sender, const std::string& session_id,
                          int session_type, int msg_type) {
  nim::IMMessage message;
  message.talk_id = session_id;
  OutgoingMessageBuilder::FillCommonFields(&message, sender, session_id, session_type);
  message.msg_type = msg_type;
  return message;
}

// Gives an empty name when the path cannot be split, and drops whatever the helper may have
// written to its output by then.
std::u16string NamePart(const std::u16string& path) {
  std::u16string name;
  return GetFileNameFromPath(path, name) ? name : std::u16string();
}

std::u16string ExtensionPart(const std::u16string& name) {
  std::u16string extension;
  return GetFileExtension(name, extension) ? extension : std::u16string();
}

}  // namespace

void OutgoingMessageBuilder::FillCommonFields(nim::IMMessage* message, const std::string& sender,
                                              const std::string& receiver, int session_type) {
  message->to_type = session_type == 0 ? nim::kSessionTypeP2P : nim::kSessionTypeTeam;
  message->to_accid = receiver;
  message->from_id = sender;
  // Each call draws a new id, so calling this again on a filled message would break its tie to
  // JSON or files already made with the old one.
  message->client_msg_id = GenerateUuid();
  // Widened to 64 bits before the multiplication: 1,700,000,000 seconds become 1,700,000,000,000
  // ms, which does not fit in 32 bits. Messages built within the same second share a time, so it
  // cannot order them by itself.
  message->time = static_cast<int64_t>(std::time(nullptr)) * 1000;
  message->log_status = kOutgoingMessageBuilderLogStatusSending;
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::BuildTextMessage(
    const std::string& sender, const std::string& session_id, const QString& text,
    int session_type) {
  nim::IMMessage message = NewMessage(sender, session_id, session_type, nim::kMessageTypeText);
  message.msg_body = text.toStdString();
  const std::string json =
      SessionManager::CreateTextMessage(message.to_accid, message.to_type, message.client_msg_id,
                                        message.msg_body, nim::MessageSetting(), message.time);
  return SendAndShow(message, json, nullptr);
}

PreparedPicture OutgoingMessageBuilder::PreparePicture(const std::u16string& folder,
                                                       const std::u16string& picture_path) {
  if (!FilePathExists(folder, true)) {
    CreateDirectoryRecursive(folder);
  }
  PreparedPicture picture;
  picture.client_msg_id = GenerateUuid();
  // The id is appended without a separator, so folder must end with one: "C:/up/" and id "ab12"
  // give "C:/up/ab12". The copy has no file extension.
  picture.upload_path = folder + UTF8ToUTF16(picture.client_msg_id);
  // Has to come before the digest, size and dimensions below, which are read from the copy it
  // writes and not from picture_path.
  nim_comp::GenerateUploadImage(picture_path, picture.upload_path);
  picture.image.md5 = nim_comp::GetFileMd5(picture.upload_path);
  picture.image.size = GetFileSize64(picture.upload_path);
  const QImage prepared(QString::fromStdU16String(picture.upload_path));
  // If Qt cannot decode the copy, width and height keep the defaults of nim::IMImage and the
  // picture is still returned.
  if (!prepared.isNull()) {
    picture.image.width = prepared.width();
    picture.image.height = prepared.height();
  }
  return picture;
}

nim::IMFile OutgoingMessageBuilder::DescribeFile(const std::u16string& path) {
  nim::IMFile file;
  file.md5 = nim_comp::GetFileMd5(path);
  file.size = GetFileSize64(path);
  // The extension is looked for in the name alone, so a dot in a folder's name plays no part.
  // Without a name, the extension is searched in an empty string.
  const std::u16string name = NamePart(path);
  file.display_name = UTF16ToUTF8(name);
  file.file_extension = UTF16ToUTF8(ExtensionPart(name));
  return file;
}

nim::IMAudio OutgoingMessageBuilder::DescribeAudio(const std::u16string& path, int duration_ms) {
  nim::IMAudio audio;
  audio.md5 = nim_comp::GetFileMd5(path);
  // The length comes from the caller in milliseconds; only the digest is read from the file.
  audio.duration = duration_ms;
  return audio;
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::BuildImageMessage(
    const std::string& sender, const std::string& session_id, const PreparedPicture& picture,
    int session_type) {
  nim::IMMessage message = NewMessage(sender, session_id, session_type, nim::kMessageTypeImage);
  // Replaces the id NewMessage just generated with the one that names the upload copy. It must
  // happen before the JSON is built, or the message and its file would carry different ids.
  message.client_msg_id = picture.client_msg_id;
  message.local_res_path = UTF16ToUTF8(picture.upload_path);
  // The bubble reads the picture's data from this string, while the service's JSON is built from
  // the struct itself; both describe the same picture.
  message.msg_attach = picture.image.ToJsonString();
  const std::string json = SessionManager::CreateImageMessage(
      message.to_accid, message.to_type, message.client_msg_id, picture.image,
      message.local_res_path, nim::MessageSetting(), message.time);
  return SendAndShow(message, json, nullptr);
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::BuildFileMessage(
    const std::string& sender, const std::string& session_id, const std::u16string& path,
    const nim::IMFile& file, const std::shared_ptr<UploadProgressHolder>& progress,
    int session_type) {
  nim::IMMessage message = NewMessage(sender, session_id, session_type, nim::kMessageTypeFile);
  message.local_res_path = UTF16ToUTF8(path);
  message.msg_attach = file.ToJsonString();
  const std::string json = SessionManager::CreateFileMessage(
      message.to_accid, message.to_type, message.client_msg_id, file, message.local_res_path,
      nim::MessageSetting(), message.time);
  return SendAndShow(message, json, progress);
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::BuildAudioMessage(
    const std::string& sender, const std::string& session_id, const std::u16string& path,
    const nim::IMAudio& audio, int session_type) {
  nim::IMMessage message = NewMessage(sender, session_id, session_type, nim::kMessageTypeAudio);
  message.local_res_path = UTF16ToUTF8(path);
  message.msg_attach = audio.ToJsonString();
  const std::string json = SessionManager::CreateAudioMessage(
      message.to_accid, message.to_type, message.client_msg_id, audio, message.local_res_path,
      nim::MessageSetting(), message.time);
  return SendAndShow(message, json, nullptr);
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::BuildCustomMessage(
    const std::string& sender, const std::string& receiver, const std::string& body,
    const std::string& attachment) {
  // The session type is fixed at 0, so a custom message goes to a single user and receiver is an
  // account, not a team.
  nim::IMMessage message = NewMessage(sender, receiver, 0, nim::kMessageTypeCustom);
  message.msg_body = body;
  message.msg_attach = attachment;
  // Takes a snapshot of the message, so its fields must be complete by now; later changes would
  // reach the bubble but not the sent JSON.
  Json::Value json = message.ToJsonValue();
  json["resend_flag"] = false;
  json["log_status"] = message.log_status;
  nim::MessageSetting setting;
  // The other kinds send default settings; this one switches push off and writes the setting into
  // the same JSON object as the message.
  setting.push_enable = 0;
  setting.WriteTo(&json);
  return SendAndShow(message, nim::WriteJson(json), nullptr);
}

std::unique_ptr<BaseBubbleInfo> OutgoingMessageBuilder::SendAndShow(
    const nim::IMMessage& message, const std::string& json,
    const std::shared_ptr<UploadProgressHolder>& progress) {
  nim::Talk::FileUpPrgCallback report;
  if (progress) {
    // The lambda holds its own shared_ptr, so the progress holder lives as long as the callback is
    // kept, even if the caller lets go of it. Without a holder, report stays an empty function.
    report = [progress](int64_t sent, int64_t total) { (*progress)(sent, total); };
  }
  SessionManager::SendMsg(json, "", report);
  // The message's service type is mapped back to the model's session type for the conversion. The
  // caller owns the resulting bubble.
  return std::unique_ptr<BaseBubbleInfo>(ChatBubbleExternalParse().MessageToBubble(
      message, message.to_type == 0 ? kSessionTypeP2P : kSessionTypeTeam));
}
