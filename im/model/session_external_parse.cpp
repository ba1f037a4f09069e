/*
 * Maps the IM service's session entries and messages onto list records and cuts the ordered list
 * into pages. No position is kept between page calls, so the caller passes in the records it
 * already gave out. The two fill methods write into a record the caller owns and leave the fields
 * they don't set as they were.
 */
#include "im/model/session_external_parse.h"

#include "im/model/im_message_types.h"

namespace {

constexpr char16_t kUnnamedSession[] = u"--";

}  // namespace

SessionInfoSet SessionExternalParse::TakeSessionPage(int page_size, const SessionInfoMap& all,
                                                     const SessionInfoMap& handed_out) const {
  SessionInfoSet page;
  int count = 0;
  for (const BaseSessionInfo& session : OrderSessions(all)) {
    if (count >= page_size) {
      break;
    }
    // Records already handed out don't use up the page: with page_size 2, the order A B C D and A
    // handed out, the page is B and C.
    if (handed_out.count(session.session_id) != 0) {
      continue;
    }
    page.insert(session);
    ++count;
  }
  return page;
}

void SessionExternalParse::SessionFromSessionData(BaseSessionInfo& record,
                                                  const nim::SessionData& entry,
                                                  const SessionInfoMap& known) const {
  record.session_id = entry.id;
  // Any type other than a team becomes P2P, so the record holds one of the two known kinds.
  record.session_type = entry.type == kSessionTypeTeam ? kSessionTypeTeam : kSessionTypeP2P;
  // A known session gets the placeholder too; only its portrait and member count are carried over
  // below.
  record.name = kUnnamedSession;
  const auto found = known.find(entry.id);
  if (found != known.end()) {
    record.portrait_url = found->second.portrait_url;
    record.member_count = found->second.member_count;
  } else {
    record.portrait_url.clear();
  }
  record.last_message_time = entry.msg_time;
  record.pinned = entry.placed_on_top;
  SetSummaryByMessageType(record, entry);
  record.unread_count = entry.unread_count;
}

void SessionExternalParse::SessionFromMessage(BaseSessionInfo& record,
                                              const nim::IMMessage& message) const {
  record.session_id = message.talk_id;
  record.session_type = message.to_type == kSessionTypeTeam ? kSessionTypeTeam : kSessionTypeP2P;
  record.name = ImTextToWide(message.from_nick);
  record.last_message_time = message.time;
}

void SessionExternalParse::SetSummaryByMessageType(BaseSessionInfo& record,
                                                   const nim::SessionData& entry) const {
  switch (entry.msg_type) {
    case kImMessageText:
      record.last_message_summary = ImTextToWide(entry.msg_body);
      break;
    case kImMessageImage:
      record.last_message_summary = u"[图片消息]";
      break;
    case kImMessageAudio:
      record.last_message_summary = u"[语音消息]";
      break;
    case kImMessageNotification:
      record.last_message_summary = u"[系统消息]";
      break;
    case kImMessageFile:
      record.last_message_summary = u"[文件消息]";
      break;
    case kImMessageCustom:
      record.last_message_summary = u"[自定义消息]";
      break;
    // Other types leave the summary the record came with.
    default:
      break;
  }
}
