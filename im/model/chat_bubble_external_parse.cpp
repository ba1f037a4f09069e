/*
 * Converts messages of the IM service into bubble records and works out the folders their media
 * live in. MessageToBubble picks a maker by message type, which reads the attachment JSON and
 * fills a new record; the fields shared by the kinds are then set in one place. Custom attachments
 * and team notifications go through parsers of their own, and an empty text from the custom parser
 * means no bubble. Folder paths are built from an account or session id under the own user's
 * folder. No state is kept here, but results depend on the account ImUserContext names at the time
 * of the call.
 */
#include "im/model/chat_bubble_external_parse.h"

#include <QObject>
#include <QString>
#include <algorithm>
#include <climits>
#include <memory>

#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "im/model/audio_bubble_info.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/error_book_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "im/model/im_message_types.h"
#include "im/model/im_user_context.h"
#include "im/model/image_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_msg_attach_def.h"

namespace {

// log_status values of a message's local state.
constexpr int kLogStatusSending = 4;
constexpr int kLogStatusFailed = 5;

// Custom attachment types.
constexpr int kCustomCallRecord = 4;
constexpr int kCustomErrorBook = 7;

// Call record flags: the call window's end reasons.
constexpr int kCallFlagTalked = 1;
constexpr int kCallFlagCancelled = 2;
constexpr int kCallFlagRejected = 3;
constexpr int kCallFlagTimedOut = 5;
constexpr int kCallFlagBusy = 6;

// Team notification ids.
constexpr int kTeamInvited = 0;
constexpr int kTeamKicked = 1;
constexpr int kTeamLeft = 2;
constexpr int kTeamUpdated = 3;
constexpr int kTeamDismissed = 4;
constexpr int kTeamApplyPassed = 5;
constexpr int kTeamMuted = 10;

// More accounts than a team can hold mean a broken notification.
constexpr Json::ArrayIndex kMaxNotificationAccounts = 2000;

constexpr char16_t kImFilesFolder[] = u"im_files";

// False while the own account is empty, so a message with an empty sender is not taken for an own
// one.
bool IsMe(const std::string& account) {
  const std::string me = ImUserContext::GetInstance()->GetAccid();
  return !me.empty() && account == me;
}

// A failed parse is not reported: callers notice it only through the members they then fail to
// find.
Json::Value ReadAttachment(const std::string& text) {
  Json::Value value;
  nim::ReadJson(text, &value);
  return value;
}

// The hour field appears from 3600 seconds on: 3725 gives 01:02:05 and 125 gives 02:05, each after
// the translated prefix. A negative duration counts as 0 and reads 00:00.
std::u16string CallDurationText(int seconds) {
  seconds = std::max(0, seconds);
  const std::u16string prefix = QObject::tr("CHAT_FORM_SHOW_TEXT_5").toStdU16String();
  if (seconds / 3600 != 0) {
    return FormatWString(u"%s%02d:%02d:%02d", prefix, seconds / 3600, (seconds % 3600) / 60,
                         seconds % 60);
  }
  return FormatWString(u"%s%02d:%02d", prefix, seconds / 60, seconds % 60);
}

// The call record line for a flag, from the side of the sender (mine) or the peer.
std::u16string CallRecordText(int flag, bool mine, const Json::Value& data) {
  // A call that took place shows its length on both sides, so mine plays no part here.
  if (flag == kCallFlagTalked) {
    return CallDurationText(nim::GetInt(data, "timespan"));
  }
  const QString peer_missed = QObject::tr("CHAT_FORM_SHOW_TEXT_4");
  switch (flag) {
    case kCallFlagCancelled:
      return QObject::tr("CHAT_FORM_SHOW_TEXT_6").toStdU16String();
    case kCallFlagRejected:
      return (mine ? QObject::tr("CHAT_FORM_SHOW_TEXT_7") : QObject::tr("CHAT_FORM_SHOW_TEXT_8"))
          .toStdU16String();
    case kCallFlagTimedOut:
      return (mine ? QObject::tr("CHAT_FORM_SHOW_TEXT_9") : peer_missed).toStdU16String();
    case kCallFlagBusy:
      return (mine ? QObject::tr("CHAT_FORM_SHOW_TEXT_10") : peer_missed).toStdU16String();
    // A flag without a case of its own still gets a line, because an empty text would make
    // MessageToBubble drop the message.
    default:
      return (mine ? QObject::tr("CHAT_FORM_SHOW_TEXT_3") : peer_missed).toStdU16String();
  }
}

// The content member is a string that holds JSON of its own, so it is parsed a second time. When
// content is not a string, or the inner JSON has no text, info.text stays empty and
// MessageToBubble shows nothing.
void ReadErrorBook(const Json::Value& data, CustomAttachInfo& info) {
  info.show_strategy = nim::GetInt(data, "showStrategy");
  const Json::Value& content = nim::Member(data, "content");
  if (!content.isString()) {
    return;
  }
  const Json::Value inner = ReadAttachment(content.asString());
  const Json::Value& text = nim::Member(inner, "text");
  if (text.isString()) {
    info.text = ImTextToWide(text.asString());
  }
  // The value already held is passed as the fallback, so content_type keeps its initial -1 when
  // the inner JSON has no type.
  info.content_type = nim::GetInt(inner, "type", info.content_type);
}

// Checks the strategy against the own account: showing to the sender needs from_id to be this
// user, showing to the receiver needs to_accid to be. A strategy other than the three named hides
// the reminder.
bool ShowsErrorBook(const CustomAttachInfo& info, const nim::IMMessage& message) {
  switch (info.show_strategy) {
    case kShowToSender:
      return IsMe(message.from_id);
    case kShowToReceiver:
      return IsMe(message.to_accid);
    case kShowToBoth:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> ReadAccounts(const Json::Value& ids) {
  std::vector<std::string> accounts;
  if (!ids.isArray()) {
    return accounts;
  }
  // An oversized list counts as naming nobody. For a kick this also means no text, since
  // NamesAnyOf finds nothing in an empty account list.
  if (ids.size() > kMaxNotificationAccounts) {
    LOG_LINE(LV_WAR, u"team notification names {0} accounts, skipped").AppendInt64(ids.size());
    return accounts;
  }
  for (const Json::Value& id : ids) {
    // Entries that are not strings are skipped, so the result can be shorter than the array.
    if (id.isString()) {
      accounts.push_back(id.asString());
    }
  }
  return accounts;
}

// True as soon as one card names one of the accounts. The search is linear for each card; with
// both lists capped at 2000 it makes at most 4,000,000 comparisons.
bool NamesAnyOf(const Json::Value& name_cards, const std::vector<std::string>& accounts) {
  if (!name_cards.isArray() || name_cards.size() > kMaxNotificationAccounts) {
    return false;
  }
  for (const Json::Value& card : name_cards) {
    const std::string accid = nim::GetString(card, "accid");
    if (std::find(accounts.begin(), accounts.end(), accid) != accounts.end()) {
      return true;
    }
  }
  return false;
}

// Like the other makers, returns a raw pointer that the caller must own; MessageToBubble puts it
// into its unique_ptr at once. The whole body doubles as the summary, which ReceiveMessage passes
// on to the session list.
BaseBubbleInfo* MakeText(const nim::IMMessage& message) {
  auto* record = new RichTextBubbleInfo;
  record->SetSummary(ImTextToWide(message.msg_body));
  record->SetText(message.msg_body);
  return record;
}

BaseBubbleInfo* MakeImage(const nim::IMMessage& message) {
  nim::IMImage image;
  image.ReadFrom(ReadAttachment(message.msg_attach));
  auto* record = new ImageBubbleInfo;
  record->SetUrl(image.url);
  record->SetLocalPath(ImTextToWide(message.local_res_path));
  record->SetDisplaySize(image.width, image.height);
  record->SetSummary(u"[图片]");
  return record;
}

BaseBubbleInfo* MakeAudio(const nim::IMMessage& message) {
  nim::IMAudio audio;
  audio.ReadFrom(ReadAttachment(message.msg_attach));
  auto* record = new AudioBubbleInfo;
  record->SetUrl(audio.url);
  // The local path comes from the message itself, not from its attachment. When a bubble has none,
  // PlayAudioMessage downloads from the url instead.
  record->SetLocalPath(ImTextToWide(message.local_res_path));
  // The clamp keeps a 64-bit duration within int. A plain cast could change the sign: 2147483648
  // would typically become -2147483648.
  record->SetDuration(static_cast<int>(std::clamp<int64_t>(audio.duration, INT_MIN, INT_MAX)));
  record->SetSummary(u"[语音]");
  return record;
}

BaseBubbleInfo* MakeFile(const nim::IMMessage& message) {
  nim::IMFile file;
  file.ReadFrom(ReadAttachment(message.msg_attach));
  auto* record = new FileBubbleInfo;
  record->SetDisplayName(file.display_name);
  record->SetExtension(file.file_extension);
  record->SetFileSize(file.size);
  record->SetUrl(file.url);
  record->SetLocalPath(ImTextToWide(message.local_res_path));
  record->SetMd5(file.md5);
  record->SetSummary(u"[文件]");
  return record;
}

// Statuses other than 4 and 5 count as sent, and that includes those of received messages.
int SendStateOf(int log_status) {
  switch (log_status) {
    case kLogStatusFailed:
      return kBubbleSendFailed;
    case kLogStatusSending:
      return kBubbleSending;
    default:
      return kBubbleSent;
  }
}

// The folder under <local application data>/<folder name>/im_files/; empty when
// name cannot stand for one folder.
std::u16string ImFolderPath(const std::string& name, const char16_t* sub_folder) {
  // The name becomes a single path component, so it has to pass this test before it is joined. The
  // empty result travels on through MadeFolder and MakeTempImagePath as the sign that there is no
  // folder.
  if (!IsPlainFileName(name)) {
    return std::u16string();
  }
  // No slash is added after the application data folder, so the code relies on the separator
  // already being there.
  std::u16string folder = ImTextToWide(GetLocalAppDataDir()) +
                          ImTextToWide(ImUserContext::GetInstance()->GetFolderName()) + u"/" +
                          kImFilesFolder + u"/" + ImTextToWide(name) + u"/";
  if (sub_folder != nullptr) {
    folder += sub_folder;
    folder += u"/";
  }
  return folder;
}

// An empty path is passed through without touching the disk, so callers have one value to test for
// an unusable id.
std::u16string MadeFolder(const std::u16string& folder) {
  if (!folder.empty() && !FilePathExists(folder, true)) {
    CreateDirectoryRecursive(folder);
  }
  return folder;
}

// For own account "a1", session "b2" and sub folder "audio" the path ends in
// "im_files/a1b2/audio/". The joined name is what gets tested, not its two halves.
std::u16string SessionFolderPath(const std::string& session_id, const char16_t* sub_folder) {
  // The own account and the session id are joined without a separator.
  return ImFolderPath(ImUserContext::GetInstance()->GetAccid() + session_id, sub_folder);
}

}  // namespace

BaseBubbleInfo* ChatBubbleExternalParse::MessageToBubble(nim::IMMessage message,
                                                         SessionType session_type) const {
  std::unique_ptr<BaseBubbleInfo> record;
  // Set by the kinds that belong to neither side of the chat; the direction of the others follows
  // from the sender.
  bool centred = false;
  switch (message.msg_type) {
    case kImMessageText:
      record.reset(MakeText(message));
      break;
    case kImMessageImage:
      record.reset(MakeImage(message));
      break;
    case kImMessageAudio:
      record.reset(MakeAudio(message));
      break;
    case kImMessageNotification: {
      auto* system = new SystemBubbleInfo;
      record.reset(system);
      ParseTeamNotification(message, system);
      system->SetSummary(u"[系统消息]");
      centred = true;
      break;
    }
    case kImMessageFile:
      record.reset(MakeFile(message));
      break;
    case kImMessageCustom: {
      const CustomAttachInfo info = ParseCustomAttachment(message.from_id, message.msg_attach);
      // Empty for an attachment of another type, an unreadable one, or a reminder without text.
      // Returning here keeps a blank bubble out of the chat.
      if (info.text.empty()) {
        return nullptr;
      }
      if (info.kind == CustomAttachInfo::kCallRecord) {
        auto* callout = new CalloutBubbleInfo;
        record.reset(callout);
        callout->SetText(info.text);
        callout->SetSummary(u"[呼叫信息]");
      } else if (info.kind == CustomAttachInfo::kErrorBook && ShowsErrorBook(info, message)) {
        auto* reminder = new ErrorBookBubbleInfo;
        record.reset(reminder);
        reminder->show_strategy = info.show_strategy;
        reminder->content_type = info.content_type;
        reminder->SetText(info.text);
        reminder->SetSummary(u"错题消息提醒");
        centred = true;
      } else {
        // Reached by a reminder whose strategy leaves the own account out.
        return nullptr;
      }
      break;
    }
    default:
      return nullptr;
  }
  // Filled in after the switch so that a new kind cannot forget one of these fields. The record is
  // set here, because the cases that make none have already returned null.
  record->SetSenderAccid(message.from_id);
  record->SetMessageTime(message.time);
  record->SetSessionId(message.talk_id);
  record->SetReceiverAccid(message.to_accid);
  record->SetSenderNickname(message.from_nick);
  record->SetSessionType(session_type);
  record->SetMessageId(message.client_msg_id);
  record->SetSendState(SendStateOf(message.log_status));
  if (centred) {
    record->SetDirection(kBubbleCentred);
  } else {
    record->SetDirection(IsMe(message.from_id) ? kBubbleOwn : kBubbleReceived);
  }
  // The caller owns the record from here on. Until this point the unique_ptr frees it if something
  // throws.
  return record.release();
}

// The result keeps kind kNone and an empty text unless the JSON has a data member and type 4 or 7.
// The sender is needed because a call record is worded differently for the two sides.
CustomAttachInfo ChatBubbleExternalParse::ParseCustomAttachment(
    const std::string& sender, const std::string& attachment) const {
  CustomAttachInfo info;
  LOG_LINE(LV_DBG, u"attach:{0}").AppendString(attachment);
  const Json::Value json = ReadAttachment(attachment);
  const Json::Value& data = nim::Member(json, "data");
  // The fallback -1 matches neither known type, so an attachment without a type is ignored.
  const int type = nim::GetInt(json, "type", -1);
  if (data.isNull() || (type != kCustomCallRecord && type != kCustomErrorBook)) {
    return info;
  }
  if (type == kCustomCallRecord) {
    info.kind = CustomAttachInfo::kCallRecord;
    info.text = CallRecordText(nim::GetInt(data, "flag"), IsMe(sender), data);
  } else {
    info.kind = CustomAttachInfo::kErrorBook;
    ReadErrorBook(data, info);
  }
  return info;
}

// Fills in the text and accounts of a record the caller has made. On unreadable JSON the record is
// left as it was, and MessageToBubble still returns it.
void ChatBubbleExternalParse::ParseTeamNotification(nim::IMMessage message,
                                                    SystemBubbleInfo* record) const {
  Json::Value json;
  if (!nim::ReadJson(message.msg_attach, &json)) {
    return;
  }
  const Json::Value& data = nim::Member(json, "data");
  const std::string operator_accid = nim::GetString(data, "id");
  const int id = nim::GetInt(json, "id", -1);
  // These notifications do not use the account list, so they return before it is read. For a
  // leave, the operator is the member who left and is therefore the account named.
  switch (id) {
    case kTeamMuted:
      record->SetText(u"被禁言");
      return;
    case kTeamLeft:
      record->SetText(u"退出群");
      record->SetAccounts({operator_accid});
      return;
    case kTeamApplyPassed:
      record->SetText(u"申请加入成功");
      return;
    case kTeamDismissed:
      record->SetText(u"该群已被管理员解散~");
      return;
    case kTeamUpdated:
      record->SetText(u"群信息更新");
      return;
    default:
      break;
  }
  // From here come invitations, kicks and ids without a case. A kick gets its text only if a name
  // card matches one of its accounts, and an unlisted id gets none; the accounts are kept in
  // either case.
  const std::vector<std::string> accounts = ReadAccounts(nim::Member(data, "ids"));
  if (id == kTeamInvited) {
    record->SetText(u"加入了群聊");
  } else if (id == kTeamKicked && NamesAnyOf(nim::Member(data, "name_cards"), accounts)) {
    record->SetText(u"被踢出了群聊");
  }
  if (!accounts.empty()) {
    record->SetAccounts(accounts);
  }
}

// Uses the given account alone as the folder name, while the session folders put the own account
// in front.
std::u16string ChatBubbleExternalParse::GetAccountDir(const std::string& account) const {
  return MadeFolder(ImFolderPath(account, nullptr));
}

std::u16string ChatBubbleExternalParse::GetAudioDirPath(const std::string& session_id) const {
  return SessionFolderPath(session_id, u"audio");
}

std::u16string ChatBubbleExternalParse::GetFileDirPath(const std::string& session_id) const {
  return SessionFolderPath(session_id, u"file");
}

std::u16string ChatBubbleExternalParse::GetImageDir(const std::string& session_id) const {
  return MadeFolder(GetImageDirPath(session_id));
}

std::u16string ChatBubbleExternalParse::GetImageDirPath(const std::string& session_id) const {
  return SessionFolderPath(session_id, u"image");
}

// Only names the picture and does not create the file. With a folder ending in "image/", out gets
// "image/<uuid>temp" at its end and the returned path has ".png" after that.
std::u16string ChatBubbleExternalParse::MakeTempImagePath(const std::string& session_id,
                                                          std::u16string& out) const {
  const std::u16string folder = GetImageDir(session_id);
  if (folder.empty()) {
    // Clearing out as well keeps an old value of the caller's string from passing for a new path.
    out.clear();
    return out;
  }
  out = folder + ImTextToWide(GenerateUuid()) + u"temp";
  return out + u".png";
}
