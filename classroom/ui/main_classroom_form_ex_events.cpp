// The group-class window's chat-room events, member lists and the commands
// the class sends it.
#include <QString>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "classroom/classroom_camera_reports.h"
#include "classroom/ui/classroom_panels.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "lesson/core/lesson_command_type.h"
#include "platform/nim/nim_res_code_def.h"

namespace {

constexpr int kNotifyMemberEntered = 301;
constexpr int kNotifyMemberLeft = 302;
constexpr int kNotifyMemberKicked = 313;
constexpr int kExitOwn = 0;
constexpr int kExitRoomClosed = 1;
constexpr int kExitKicked = 2;
constexpr int kLinkGivenUp = 2;
constexpr int kTeacherIdentity = 1;
constexpr int kVideoOn = 1;
constexpr int kVideoCameraOff = 2;
constexpr int kEventsTimedBoxSeconds = 3;

std::u16string EventsText(const QString& text) { return text.toStdU16String(); }

// The translated format must contain exactly one %s and no other conversion, since a single
// argument is passed. The name goes in as UTF-8, which is how QString::asprintf reads %s.
std::u16string EventsTextWithName(const QString& format, const std::u16string& name) {
  return QString::asprintf(format.toUtf8().constData(),
                           QString::fromStdU16String(name).toUtf8().constData())
      .toStdU16String();
}

// Puts a member's JSON on one line for the log by parsing it and writing it back without
// indentation, so { "a": 1 } becomes {"a":1}. Text that does not parse gives an empty string.
std::string CompactJson(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
  if (!parser->parse(text.data(), text.data() + text.size(), &value, &errors)) {
    return std::string();
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

}  // namespace

// Turns the service's member list into records and emits them in one SignalAddMember. It also
// serves the single-member query that SlotReceiveMsgTypeNotification makes when someone enters.
void MainClassroomFormEx::OnGetMembersCallback(
    int64_t room_id, int code, const std::list<nim_chatroom::ChatRoomMemberInfo>& members) {
  // A failed query, or a reply for a room other than the current one, changes nothing.
  if (code != nim::kNIMResSuccess || room_id != static_cast<int64_t>(room_info_.neteaseRoomId)) {
    return;
  }
  const std::string own = CLASSROOM_PORT(ports_, teacher).accid;
  bool welcome = false;
  std::vector<ClassMemberInfo> list;
  for (const nim_chatroom::ChatRoomMemberInfo& member : members) {
    if (member.state_ == 0) {
      continue;
    }
    ClassMemberInfo record;
    // A member whose extension text cannot be parsed is left out, because its identity, user id
    // and name would be unknown.
    if (!CLASSROOM_PORT(ports_, parseMember, member.ext_, &record)) {
      continue;
    }
    // The account id and, below, the entry time are set after parseMember, so the service's own
    // values win over whatever the parser put there.
    record.accountId = member.account_id_;
    CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                          u"MainClassroomFormEx::OnGetMembersCallback member info:{0}, acc id:{1}")
        .AppendText(CompactJson(member.ext_))
        .AppendText(member.account_id_);
    record.enterTime = member.enter_timetag_;
    if (record.accountId == own) {
      continue;
    }
    // The window's own account was skipped above, so a teacher identity here means a second
    // teacher account in the same room. A kick is requested and the clash is reported with both
    // accounts.
    if (record.identity == kTeacherIdentity) {
      emit SignalKickOutMember(record.accountId);
      std::string text = QString::asprintf("teacher %s and %s enter same room %s %lld , is a bug!!",
                                           own.c_str(), record.accountId.c_str(),
                                           room_number_.c_str(), static_cast<long long>(room_id))
                             .toStdString();
      CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"{0}").AppendText(text);
      ReportClassroomError(text);
    }
    *data_requested_ = true;
    list.push_back(record);
    // Take pairs with Expect in the entry notification. The entry is reported and the welcome
    // switched on only for an account Take accepts, so members who are merely listed are not
    // announced as arriving.
    if (entry_reports_.Take(record.accountId)) {
      welcome = true;
      CLASSROOM_PORT(ports_, studentEnterRoom, record.accountId, record.userId, room_number_,
                     QString::fromStdU16String(record.nickName).toStdString(), record.enterTime);
    }
  }
  // One welcome flag covers the whole list, and the signal goes out even when the list is empty.
  emit SignalAddMember(list, welcome);
}

// The model gets the members whether or not panels exist; the panels only decide whether welcome
// notices can be shown.
void MainClassroomFormEx::SlotAddMember(std::vector<ClassMemberInfo> members, bool welcome) {
  CLASSROOM_PORT(ports_, addMembers, members);
  if (!welcome || !panels_) {
    return;
  }
  for (const ClassMemberInfo& member : members) {
    panels_->ShowNotice(
        EventsTextWithName(QObject::tr("CLASSROOM_WELCOME_PEOPLE_JION_ROOM"), member.nickName),
        member.accountId);
  }
}

void MainClassroomFormEx::SlotKickOutMember(std::string accid) {
  CLASSROOM_PORT(ports_, kickMember, accid);
}

// Handles entering, leaving and kicked notifications; other ids return at once. A branch that
// leaves text empty shows no notice at the end, which is how another member's entry passes through
// quietly until its details arrive.
void MainClassroomFormEx::SlotReceiveMsgTypeNotification(int id, std::string accid,
                                                         std::string nick) {
  std::u16string name = QString::fromStdString(nick).toStdU16String();
  std::u16string text;
  const std::string own = CLASSROOM_PORT(ports_, teacher).accid;
  const int64_t room_id = static_cast<int64_t>(room_info_.neteaseRoomId);
  switch (id) {
    case kNotifyMemberEntered:
      // The teacher's own entry needs just a notice, with no lesson info sent and no member query.
      if (accid == own) {
        text = EventsTextWithName(QObject::tr("CLASSROOM_WELCOME_PEOPLE_JION_ROOM"),
                                  EventsText(QObject::tr("COMMON_YOU")));
        break;
      }
      CLASSROOM_PORT(ports_, sendLessonInfo, accid, room_info_.lessonId, room_id);
      // The expectation is recorded before the query is sent, so that it is already in place when
      // OnGetMembersCallback looks for it.
      entry_reports_.Expect(accid);
      CLASSROOM_PORT(ports_, getMemberOnline, room_id, accid,
                     WeakOnGui<ClassroomWindowPorts::MembersDone>(
                         *this, [this](int64_t room, int code,
                                       const std::list<nim_chatroom::ChatRoomMemberInfo>& list) {
                           OnGetMembersCallback(room, code, list);
                         }));
      break;
    case kNotifyMemberLeft: {
      // The record and name are read before memberLeave. Afterwards the account would no longer be
      // in the model, and studentLeaveRoom would get the empty place's user id.
      ClassMemberInfo member = CLASSROOM_PORT(ports_, getMember, accid);
      name = MemberName(accid, name);
      CLASSROOM_PORT(ports_, studentLeaveRoom, room_number_, member.userId);
      CLASSROOM_PORT(ports_, memberLeave, accid);
      text = EventsTextWithName(QObject::tr("CLASSROOM_PEOPLE_LEAVE_ROOM"), name);
      break;
    }
    case kNotifyMemberKicked: {
      name = MemberName(accid, name);
      text = EventsTextWithName(QObject::tr("CLASSROOM_PEOPLE_BE_LEAVED_ROOM"), name);
      CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"kNIMChatRoomNotificationIdMemberKicked, accid: {0}")
          .AppendText(accid);
      // When the kicked account is the teacher's own, the window closes through DelayClose;
      // without panels just the box is skipped.
      if (accid == own) {
        if (panels_) {
          panels_->ShowTimedBox(EventsText(QObject::tr("CLASSROOM_YOU_BE_LEAVED_ROOM")), u"提示",
                                kEventsTimedBoxSeconds);
        }
        DelayClose();
      }
      break;
    }
    default:
      return;
  }
  if (panels_ && !text.empty()) {
    panels_->ShowNotice(text, accid);
  }
}

void MainClassroomFormEx::SlotReceiveMsgTypeText(std::string text, std::string accid,
                                                 std::string nick) {
  if (!panels_) {
    return;
  }
  panels_->ShowReceivedMessage(QString::fromStdString(text).toStdU16String(),
                               MemberName(accid, QString::fromStdString(nick).toStdU16String()),
                               accid);
}

std::u16string MainClassroomFormEx::MemberName(const std::string& accid,
                                               const std::u16string& nick) const {
  // Only a member still in the model has a name of its own: the record of one
  // that is gone (a kick's result can come before its notification) is the
  // empty place's.
  if (!CLASSROOM_PORT(ports_, isMember, accid)) {
    return nick;
  }
  // The model's name wins, and the nick from the message fills in when the model's is empty: model
  // "" and nick "Ann" give "Ann".
  ClassMemberInfo member = CLASSROOM_PORT(ports_, getMember, accid);
  return member.nickName.empty() ? nick : member.nickName;
}

// Admits messages from current members and logs the rest. The what text only names the dropped
// thing in that log line.
bool MainClassroomFormEx::FromMember(const std::string& accid, const char* what) const {
  if (CLASSROOM_PORT(ports_, isMember, accid)) {
    return true;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"class-room {0} of {1} dropped: not a member")
      .AppendText(what)
      .AppendText(accid);
  return false;
}

void MainClassroomFormEx::SlotReceiveMsgTypeMeeting(std::string text, std::string accid) {
  const int64_t room_id = static_cast<int64_t>(room_info_.neteaseRoomId);
  int speaking = 0;
  int hand = 0;
  bool state_query = false;
  // The text is parsed before the sender is checked, so ordinary text that is no room command is
  // ignored without a "not a member" log line.
  if (!CLASSROOM_PORT(ports_, readRoomCommand, text, room_id, &speaking, &hand, &state_query) ||
      !FromMember(accid, "command")) {
    return;
  }
  // A state query is answered to its sender alone and ends here; the speaking and hand values are
  // not passed to the panels.
  if (state_query) {
    CLASSROOM_PORT(ports_, sendSpeakState, accid, room_id, true);
    return;
  }
  if (panels_) {
    panels_->OnSpeakCommand(accid, speaking, hand);
  }
}

// Leaving on one's own account closes the window directly, while the other reasons go through
// HandleRoomError, with an empty text when the reason is unknown. The reason is reported in every
// case, for example as "ChatRoomExitReason: 2" after a kick.
void MainClassroomFormEx::SlotExitRoom(int64_t, int reason) {
  switch (reason) {
    case kExitOwn:
      LOG_LINE(LV_ERR, u"MainClassroomFormEx::SlotExitRoom: kNIMChatRoomExitReasonExit");
      DelayClose();
      break;
    case kExitRoomClosed:
      HandleRoomError(EventsText(QObject::tr("CLASSROOM_ADMIN_END_COURSE_MSGBOX")), -1);
      break;
    case kExitKicked:
      HandleRoomError(EventsText(QObject::tr("CLASSROOM_ADMIN_KICK_OUT_MSGBOX")), -1);
      break;
    default:
      HandleRoomError(std::u16string(), -1);
      break;
  }
  ReportClassroomError("ChatRoomExitReason: " + std::to_string(reason));
}

// Shows the box only when this room's link has been given up; other conditions and other rooms are
// ignored.
void MainClassroomFormEx::SlotLinkCondition(int64_t room_id, int condition) {
  if (room_id == static_cast<int64_t>(room_info_.neteaseRoomId) && condition == kLinkGivenUp &&
      panels_) {
    panels_->ShowTimedBox(EventsText(QObject::tr("CLASSROOM_NOT_CONNECT_REJION_ROOM_MSGBOX")),
                          EventsText(QObject::tr("COMMON_HINT")), kEventsTimedBoxSeconds);
  }
}

void MainClassroomFormEx::SlotCommandEndCourse() {
  CLASSROOM_PORT(ports_, stopCommandLoop);
  CLASSROOM_PORT(ports_, leaveChannels);
}

// OnGetMembersCallback sets the same flag when it lists a member, so it can already be true when
// this command arrives.
void MainClassroomFormEx::SlotCommandStuAskForData() { *data_requested_ = true; }

// The sender's user id goes to Collect together with the reports, and the user and state pairs it
// returns are what gets applied. Both outcomes are non-zero: state 0 for user 7 becomes
// setVideoStatus("7", 2), and any other state becomes 1. Status 0, on which ClassStudentItemFormEx
// hides its video mark, is never set from here.
void MainClassroomFormEx::SlotCommandCamaraStaus(CommonCommandInfoVec records,
                                                 std::string sender_user_id) {
  for (const auto& [user, state] : ClassroomCameraReports::Collect(records, sender_user_id)) {
    CLASSROOM_PORT(ports_, setVideoStatus, std::to_string(user),
                   state != 0 ? kVideoOn : kVideoCameraOff);
  }
}

void MainClassroomFormEx::SlotShowInviteTip() {
  if (panels_) {
    panels_->ShowInviteTip();
  }
}

void MainClassroomFormEx::SendChatLine(const std::u16string& text) {
  CLASSROOM_PORT(ports_, sendChatroomText, static_cast<int64_t>(room_info_.neteaseRoomId),
                 QString::fromStdU16String(text).toStdString());
}

// Without panels the camera is started with window id 0. The room is told after the start call,
// and CloseTeacherCamera keeps the same order for stopping.
void MainClassroomFormEx::OpenTeacherCamera() {
  CLASSROOM_PORT(ports_, startCamera, panels_ ? panels_->GetVideoWinId() : 0);
  CLASSROOM_PORT(ports_, sendCameraCommand, static_cast<int64_t>(room_info_.neteaseRoomId), true);
}

void MainClassroomFormEx::CloseTeacherCamera() {
  CLASSROOM_PORT(ports_, stopCamera);
  CLASSROOM_PORT(ports_, sendCameraCommand, static_cast<int64_t>(room_info_.neteaseRoomId), false);
}
