/*
 * Connects the group class to the service API, the channels, the lesson command core and the chat
 * room, mostly by forwarding. Entering runs from EnterRoom to SlotApiEnterRoom, which stores the
 * room record and opens the window; joining runs from RequestChatChannelKey to
 * SlotGetChatChannelKey, with the outcome in SignalJoinChannel. API answers are turned into
 * signals so that the slots run on this object's thread. mutex_ guards window_ and room_, while
 * upload_ does its own locking.
 */
#include "classroom/classroom_manager.h"

#include <QDateTime>
#include <json/writer.h>
#include <thread>
#include <utility>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_channel_manager.h"
#include "classroom/classroom_command.h"
#include "foundation/app_config.h"
#include "foundation/class_online_log_line.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "im/service/manager/chatroom_manager.h"
#include "lesson/core/class_manager.h"
#include "login/login_account_info.h"
#include "platform/nim/nim_system_msg.h"
#include "rtc/channel/channel_factory.h"
#include "service/current_user_info.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "ui_kit/message_facade.h"

namespace {

// Room commands and member notifications both carry this type, so a receiver can tell command text
// from a chat line.
constexpr int kCustomMsgType = 100;
constexpr int kTextMsgType = 0;
constexpr int kEnterFailureBoxSeconds = 3;
constexpr char kSocketChannelPath[] = "/tablet/socket/channel/";

std::string WriteCompact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation makes jsoncpp write everything on one line.
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// Qt copies the arguments of a queued signal and looks their types up by name. Without these
// registrations a signal emitted from another thread would not reach its slot.
void RegisterClassroomManagerTypes() {
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<ClassroomInfo>("ClassroomInfo");
}

}  // namespace

ClassroomManager* ClassroomManager::GetInstance() {
  // Built on the first call, and it belongs to the thread that makes that call. Queued slots run
  // there, so the first call has to come from the GUI thread.
  static ClassroomManager instance(ServicePorts());
  return &instance;
}

// Binds the upload chain to the real services and reduces each answer to the ok flag the chain
// works with.
ClassroomDataUpload::Ports ClassroomManager::ServicePorts() {
  ClassroomDataUpload::Ports ports;
  ports.folder = [] { return GetO2OTempDir(); };
  ports.now_ms = [] { return QDateTime::currentMSecsSinceEpoch(); };
  // All posted steps of the chain run on the API thread, one after the other.
  ports.post_chain = [](std::function<void()> step) { PostTask(kThreadApi, std::move(step)); };
  ports.request_token = [](const std::string& name, ClassroomDataUpload::TokenDone done) {
    // Code 0 without a token is passed on as a failure, so the chain skips the file before any
    // upload starts.
    ClassroomApi::PostFileToken(
        name,
        [done](int code, const std::u16string&, const std::string& base_url,
               const std::string& token) { done(code == 0 && !token.empty(), base_url, token); });
  };
  ports.upload = [](const std::string& key, const std::u16string& path, const std::string& token,
                    const std::string& base_url, ClassroomDataUpload::UploadDone done) {
    // The cloud-store upload blocks its thread: one short-lived thread each.
    std::thread([info = QiNiuUploadInfo{UTF8ToUTF16(key), path, std::u16string(), token, base_url,
                                        std::string()},
                 done] {
      // The thread is detached and outlasts the port call, so it works on its own copies of info
      // and done. done is called from outside the chain's thread, which is why OnUploaded posts
      // its follow-up.
      QiniuMultiUpload().UploadFile(info, done);
    }).detach();
  };
  ports.register_data = [](const std::string& item_id, const std::string& key,
                           const std::string& url, ClassroomDataUpload::Done done) {
    ClassroomApi::PostCoursePdata(item_id, key, url,
                                  [done](int code, const std::u16string&) { done(code == 0); });
  };
  ports.can_upload = [](const std::string& item_id, ClassroomDataUpload::Done done) {
    // Both a successful answer and the permission itself are needed; a failed request leaves the
    // file in the folder for a later scan.
    ClassroomApi::CanUploadPdata(item_id, [done](int code, const std::u16string&, bool allowed) {
      done(code == 0 && allowed);
    });
  };
  return ports;
}

ClassroomManager::ClassroomManager(ClassroomDataUpload::Ports upload_ports)
    : upload_(std::move(upload_ports)) {
  RegisterClassroomManagerTypes();
  // Automatic connections: a signal emitted on a task thread is queued to this object's thread,
  // one emitted on that thread calls the slot directly.
  connect(this, &ClassroomManager::SignalGetChatChannelKey, this,
          &ClassroomManager::SlotGetChatChannelKey);
  connect(this, &ClassroomManager::SignalPushCourseFile, this,
          &ClassroomManager::SlotPushCourseFile);
  connect(this, &ClassroomManager::SignalApiEnterRoom, this, &ClassroomManager::SlotApiEnterRoom);
}

ClassroomManager::~ClassroomManager() = default;

void ClassroomManager::SetWindowPort(WindowPort port) {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = std::move(port);
}

// Room and channels

void ClassroomManager::EnterRoom(const std::string& room_number, const std::string& course_id) {
  // room_number is captured because the slot needs it to open the window. The callback only emits,
  // which keeps the message box and the window off the answering thread.
  ClassroomApi::EnterRoom(room_number, course_id,
                          ToWeakCallback([this, room_number](int code, const std::u16string& msg,
                                                             const ClassroomInfo& info) {
                            emit SignalApiEnterRoom(code, msg, room_number, info);
                          }));
}

void ClassroomManager::SlotApiEnterRoom(int code, std::u16string msg, std::string room_num,
                                        ClassroomInfo info) {
  if (code != 0) {
    // A refusal of our own (no room to enter, a record without its chat room) carries no
    // word of the service; an empty box would tell the teacher nothing.
    const std::u16string text =
        msg.empty() ? QObject::tr("CLASSROOM_ENTER_ROOM_FAIL_MSGBOX").toStdU16String() : msg;
    ShowTimedMsgBox(text, QObject::tr("COMMON_HINT").toStdU16String(), kEnterFailureBoxSeconds);
    return;
  }
  // Stored before the window opens, so that code run by the opener already reads the new room
  // through GetRoomInfo.
  SetRoomInfo(info);
  WindowPort window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The port is copied and called after the lock is released. The opener may call GetRoomInfo or
    // IsInClassroom, which would deadlock on the non-recursive mutex_.
    window = window_;
  }
  if (window.open) {
    window.open(room_num, info);
  }
}

// First half of joining. A key goes on to SlotGetChatChannelKey; a refusal is emitted as
// SignalJoinChannel, so listeners learn of a missing key and of a failed join through the same
// signal.
void ClassroomManager::RequestChatChannelKey(const std::string& channel_name) {
  ClassroomApi::GetAgoraChannelKey(
      channel_name, GetLoginAccountInfo().GetAgoraUid(),
      ToWeakCallback(
          [this, channel_name](int code, const std::u16string& msg, const std::string& key) {
            if (code == 0) {
              emit SignalGetChatChannelKey(channel_name, key);
              return;
            }
            CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"ClassroomManager::JoinChannel, code: {0}, msg: {1}")
                .AppendInt64(code)
                .Append(msg);
            emit SignalJoinChannel(code, msg);
          }));
}

void ClassroomManager::SlotGetChatChannelKey(std::string channel_name, std::string channel_key) {
  ClassroomJoinParams params;
  params.broadcaster = true;
  params.channelName = channel_name;
  // Has to be the uid the key was requested for; RequestChatChannelKey reads it from the same
  // login record.
  params.agoraUid = GetLoginAccountInfo().GetAgoraUid();
  params.channelKey = channel_key;
  params.userId = CurrentUserInfo::GetInstance().GetUserId();
  params.socketUrl = AppConfig::GetHost("API_WEB_SOCKET") + kSocketChannelPath;
  // Success is reported as code 0 with an empty message; the channel name and the code passed in
  // are not used.
  auto success = ToWeakCallback(
      [this](const std::string&, int) { emit SignalJoinChannel(0, std::u16string()); });
  auto failure = ToWeakCallback([this](bool chat_channel, int code) {
    // The flag picks the text: true means the voice and video channel failed, false the data
    // channel.
    const QString text = chat_channel ? QObject::tr("CLASSROOM_JOIN_VCHAT_FAIL")
                                      : QObject::tr("CLASSROOM_JOIN_DATA_FAIL");
    emit SignalJoinChannel(code, text.toStdU16String());
  });
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"ClassroomManager::SlotGetChatChannelKey, data channel join start");
  ClassroomChannelManager& channels = ClassroomChannelManager::GetInstance();
  // The parameters and callbacks go in first, because the two joins below are started without
  // arguments.
  channels.SetJoinInfo(params, success, failure);
  channels.JoinDataChannel();
  channels.JoinSocketChannel();
}

// False until a window port is set. The predicate is copied under the lock and called outside it,
// so it may use this class freely.
bool ClassroomManager::IsInClassroom() {
  std::function<bool()> is_open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    is_open = window_.is_open;
  }
  return is_open && is_open();
}

void ClassroomManager::LeaveChannels() {
  ChannelFactory& factory = ChannelFactory::GetInstance();
  factory.LeaveChatChannel();
  factory.LeaveDataChannel();
  factory.LeaveSocketDataChannel();
}

void ClassroomManager::DestroyChannels() {
  ClassroomChannelManager::GetInstance().DestroyChannels();
}

// Room record

void ClassroomManager::SetRoomInfo(const ClassroomInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  room_ = info;
}

ClassroomInfo ClassroomManager::GetRoomInfo() {
  std::lock_guard<std::mutex> lock(mutex_);
  return room_;
}

void ClassroomManager::UpdateRoomInfo(const std::function<void(ClassroomInfo&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  // change runs with mutex_ held, which makes a change of several fields one step for readers. It
  // must not call GetRoomInfo, SetRoomInfo or any other method that locks mutex_, or it deadlocks.
  change(room_);
}

// Lesson commands

void ClassroomManager::SendClassCommand(int type, const void* first, const void* second) {
  ClassManager::GetInstance()->SendCommand(type, first, second);
}

void ClassroomManager::StartCommandLoop() { ClassManager::GetInstance()->StartSendLoop(); }

void ClassroomManager::StopCommandLoop() { ClassManager::GetInstance()->StopSendLoop(); }

void ClassroomManager::SyncServerData(const std::string& data_url, const std::string& item_id) {
  ClassManager::GetInstance()->FetchServerData(data_url, item_id);
}

void ClassroomManager::HandleDataChannelMessage(const std::string& text) {
  // The text is captured by copy and handled on the course command thread, not on the caller's.
  // The weak callback drops it if the manager is gone when its turn comes.
  PostTask(kThreadCourseCommand,
           ToWeakCallback([text] { ClassManager::GetInstance()->HandleCommandText(text); }));
}

// Class-room commands

void ClassroomManager::SendRoomMessage(int64_t room_id, int msg_type, const std::string& attach) {
  // Each message gets a fresh id and an empty JSON object as its last argument.
  nim_comp::ChatroomManager::GetInstance()->SendMsg(
      room_id, nim_comp::ChatroomManager::CreateRoomMessage(msg_type, GenerateUuid(), attach,
                                                            Json::Value(Json::objectValue)));
}

void ClassroomManager::SendStateQuery(int64_t room_id) {
  SendRoomCommand(room_id, ClassroomCommand::WriteStateQuery(room_id));
}

void ClassroomManager::SendSpeakState(const std::string& account, int64_t room_id, bool is_speak) {
  // Addressed to one account as a notification, whereas SendAllowSpeak and SendForbidSpeak go to
  // the chat room and name the student inside the command.
  SendMemberNotification(account, ClassroomCommand::WriteSpeakState(room_id, is_speak));
}

void ClassroomManager::SendAllowSpeak(const std::string& uid, int64_t room_id) {
  SendRoomCommand(room_id, ClassroomCommand::WriteAllowSpeak(uid, room_id));
}

void ClassroomManager::SendLessonInfo(const std::string& account, int64_t lesson_id,
                                      int64_t room_id) {
  // account serves twice, as the address of the notification and as part of the command text.
  SendMemberNotification(account, ClassroomCommand::WriteLessonInfo(account, lesson_id, room_id));
}

void ClassroomManager::SendForbidSpeak(const std::string& uid, int64_t room_id) {
  SendRoomCommand(room_id, ClassroomCommand::WriteForbidSpeak(uid, room_id));
}

void ClassroomManager::SendClassHeartbeat(int64_t room_id, const std::string& lesson_id,
                                          int64_t msg_time, bool present) {
  SendRoomCommand(room_id,
                  ClassroomCommand::WriteClassHeartbeat(room_id, lesson_id, msg_time, present));
}

void ClassroomManager::SendCameraCommand(int64_t room_id, bool camera_on) {
  SendRoomCommand(room_id, ClassroomCommand::WriteCameraCommand(room_id, camera_on));
}

void ClassroomManager::SendRoomCommand(int64_t room_id, const std::string& text) {
  SendRoomMessage(room_id, kCustomMsgType, text);
}

void ClassroomManager::SendChatroomText(int64_t room_id, const std::string& text) {
  SendRoomMessage(room_id, kTextMsgType, text);
}

// Takes the id and the clock value as arguments, so equal input gives an equal record. Integer
// division cuts the time down: 1700000000987 / 1000 * 1000 = 1700000000000.
Json::Value ClassroomManager::MakeMemberNotification(const std::string& to, const std::string& from,
                                                     const std::string& text,
                                                     const std::string& client_msg_id,
                                                     int64_t now_ms) {
  Json::Value msg(Json::objectValue);
  msg["to_account"] = to;
  msg["from_account"] = from;
  msg["msg_type"] = kCustomMsgType;
  msg["attach"] = text;
  msg["msg"] = "";
  msg["client_msg_id"] = client_msg_id;
  // Whole seconds, in milliseconds.
  msg["msg_time"] = static_cast<Json::Int64>(now_ms / 1000 * 1000);
  msg["push_enable"] = 0;
  msg["custom_save_flag"] = 0;
  return msg;
}

void ClassroomManager::SendMemberNotification(const std::string& account, const std::string& text) {
  nim::SystemMsg::SendCustomNotificationMsg(
      WriteCompact(MakeMemberNotification(account, GetLoginAccountInfo().GetAccid(), text,
                                          GenerateUuid(), QDateTime::currentMSecsSinceEpoch())));
}

// Lesson data upload

void ClassroomManager::OnPushCourseFile(const std::u16string& name) { upload_.Push(name); }

void ClassroomManager::SlotPushCourseFile(std::u16string tea_file) { OnPushCourseFile(tea_file); }

void ClassroomManager::UploadLeftoverWbData() {
  // Accepted names are emitted as a signal because can_upload may answer on another thread; the
  // slot then queues them through OnPushCourseFile. The weak wrapper matters since answers can
  // arrive long after the scan.
  upload_.ScanLeftovers(
      ToWeakCallback([this](const std::u16string& name) { emit SignalPushCourseFile(name); }));
}

// True from the first Push until the chain finds its queue empty. The answer to the last
// registration may still be due after that.
bool ClassroomManager::IsUploading() { return upload_.IsBusy(); }
