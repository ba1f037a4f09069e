/*
 * Joins the group-class window, the member model and the classroom manager to the chat room, the
 * lesson core, the audio and video channels and the service calls. StartClassroom does the wiring:
 * it builds two structs of callables, one for the member model and one for the window, and then
 * gives the manager a way to open that window. After that, control runs through those callables,
 * which mostly forward to shared instances. Many of them capture raw pointers to those instances
 * at start-up, so the instances have to outlive the ports. Channels and windows are looked up at
 * the moment of use instead, because they can be absent.
 */
#include "classroom/classroom_start_up.h"

#include <QCoreApplication>
#include <QObject>

#include "call/call_start_up.h"
#include "classroom/api/classroom_api.h"
#include "classroom/class_member_parse.h"
#include "classroom/classroom_command.h"
#include "classroom/classroom_manager.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/ui/frame/classroom_panel_set.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/video/multi_video_form.h"
#include "classroom/ui/video_ceiling_tip.h"
#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "foundation/freed_memory.h"
#include "foundation/app_config.h"
#include "foundation/global_setting.h"
#include "foundation/sys_util.h"
#include "im/service/callback/chatroom_ui_callback.h"
#include "im/service/manager/chatroom_manager.h"
#include "lesson/core/class_manager.h"
#include "login/login_account_info.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/base_data_channel.h"
#include "rtc/channel/channel_factory.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_services.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kStartUpQueryType = 1;
// The setting is kept as text, so the guide counts as shown only when the stored value equals this
// one; any other value means not yet shown.
constexpr char kGuideShown[] = "true";

ClassroomManager* Manager() { return ClassroomManager::GetInstance(); }
ClassroomMemberManager* Members() { return ClassroomMemberManager::GetInstance(); }

// The window's chat room and lesson-core events reach its slots.
void ConnectClassroomEvents(MainClassroomFormEx* window) {
  // Parented to the window, so Qt deletes it together with the window. Run this once per window: a
  // second run would create another callback object and repeat the connections below, and a slot
  // connected twice runs twice per signal.
  auto* room = new UIChatroomCallback;
  room->setParent(window);
  QObject::connect(room, &UIChatroomCallback::SignalReceiveMsgTypeText, window,
                   &MainClassroomFormEx::SlotReceiveMsgTypeText);
  QObject::connect(room, &UIChatroomCallback::SignalReceiveMsgTypeNotification, window,
                   &MainClassroomFormEx::SlotReceiveMsgTypeNotification);
  QObject::connect(room, &UIChatroomCallback::SignalReceiveMsgTypeMeeting, window,
                   &MainClassroomFormEx::SlotReceiveMsgTypeMeeting);
  QObject::connect(room, &UIChatroomCallback::SignalEnterRoom, window,
                   &MainClassroomFormEx::SlotEnterRoom);
  QObject::connect(room, &UIChatroomCallback::SignalExitRoom, window,
                   &MainClassroomFormEx::SlotExitRoom);
  QObject::connect(room, &UIChatroomCallback::SignalLinkCondition, window,
                   &MainClassroomFormEx::SlotLinkCondition);
  // From here on the senders are shared instances that the window does not own. Qt drops a
  // connection when its receiver is destroyed, so closing the window needs no explicit disconnect.
  QObject::connect(Manager(), &ClassroomManager::SignalJoinChannel, window,
                   &MainClassroomFormEx::SlotJoinChannel);
  ClassManager* lesson = ClassManager::GetInstance();
  QObject::connect(lesson, &ClassManager::SignalCommandEndCourse, window,
                   &MainClassroomFormEx::SlotCommandEndCourse);
  QObject::connect(lesson, &ClassManager::SignalCommandClassStartUpload, window,
                   &MainClassroomFormEx::SlotCommandClassStartUpload);
  QObject::connect(lesson, &ClassManager::SignalCommandStuAskForData, window,
                   &MainClassroomFormEx::SlotCommandStuAskForData);
  QObject::connect(lesson, &ClassManager::SignalAgoraMessageChannelReceive, window,
                   &MainClassroomFormEx::SlotAgoraMessageChannelReceive);
  QObject::connect(lesson, &ClassManager::SignalAgoraSignallingLogout, window,
                   &MainClassroomFormEx::SlotAgoraSignallingLogout);
  QObject::connect(lesson, &ClassManager::SignalAgoraSignallingLogin, window,
                   &MainClassroomFormEx::SlotAgoraSignallingLogin);
  QObject::connect(lesson, &ClassManager::SignalAgoraSignallingReconnecting, window,
                   &MainClassroomFormEx::SlotAgoraSignallingReconnecting);
  QObject::connect(lesson, &ClassManager::SignalAgoraSignallingReconnected, window,
                   &MainClassroomFormEx::SlotAgoraSignallingReconnected);
  QObject::connect(lesson, &ClassManager::SignalAgoraNetworkQuality, window,
                   &MainClassroomFormEx::SlotNetworkQuality);
  QObject::connect(lesson, &ClassManager::SignalAnalyzeServerDataEnd, window,
                   &MainClassroomFormEx::SlotSyncServerDataEnd);
}

// The window port holds this function, not its result, so the account and profile are read at each
// call. Details that arrive with a login after start-up are therefore picked up.
ClassroomTeacher Teacher() {
  ClassroomTeacher teacher;
  teacher.accid = GetLoginAccountInfo().GetAccid();
  teacher.userId = CurrentUserInfo::GetInstance().GetUserId();
  teacher.name = CurrentUserInfo::GetInstance().GetName();
  teacher.portraitUrl = CurrentUserInfo::GetInstance().GetPortraitUrl();
  teacher.agoraUid = GetLoginAccountInfo().GetAgoraUid();
  return teacher;
}

// Both channels must exist before a device is touched, although only the chat channel is used to
// start them. False means nothing was started; true means the start calls were made, not that a
// device is running.
bool OpenClassroomDevices(int64_t view) {
  ChannelFactory& channels = ChannelFactory::GetInstance();
  std::shared_ptr<BaseChatChannel> chat = channels.GetChatChannel();
  if (!chat || !channels.GetDataChannel()) {
    return false;
  }
  chat->OpenAudioDevices(GetAgoraAudioPath(), GetAgoraMicPath());
  chat->StartCamera(static_cast<int>(view), GetAgoraCameraPath());
  return true;
}

// Microphone, speaker and video are stopped first, while the channel can still be reached, and the
// device managers are released last. The release also happens when there is no chat channel.
void CloseClassroomDevices(int64_t view) {
  if (std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel()) {
    chat->StopMic();
    chat->StopSpeaker();
    chat->CloseVideo(static_cast<int>(view), 0);
  }
  AgoraDeviceManager::GetInstance().ReleaseDeviceManagers();
}

// A missing data channel gives the same answer as one that has not joined, so callers need no
// separate check for it.
bool DataChannelOnline() {
  std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  return data && data->GetJoinInfo().joined;
}

// Without a data channel the new state is dropped, in line with DataChannelOnline, which answers
// false in that case.
void SetDataChannelOnline(bool online) {
  if (std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel()) {
    data->SetJoined(online);
  }
}

// Returns true only when a rejoin was started. On false, either because there is no data channel
// or because it is already joined, done is not passed on and will not run, so the caller must not
// wait for it.
bool RejoinDataChannel(ClassroomWindowPorts::JoinDone done) {
  std::shared_ptr<BaseDataChannel> data = ChannelFactory::GetInstance().GetDataChannel();
  if (!data || data->GetJoinInfo().joined) {
    return false;
  }
  data->Rejoin(done);
  return true;
}

// Walks a copy of the member map in account order and returns the first match, by account or by
// Agora uid; an empty string means no match. A uid of 0 stands for "none" and is not compared,
// otherwise it would match a member whose own uid is still 0. With uid 0 only the entry keyed by
// account can match; with uid 42 an entry holding 42 wins if it sorts before that account.
std::string SenderUserId(const std::string& account, uint32_t uid) {
  for (const auto& [accid, member] : Members()->GetMembers()) {
    if (accid == account || (uid != 0 && member.agoraUid == uid)) {
      return member.userId;
    }
  }
  return std::string();
}

// Returns true when the window has something to act on. The three outputs are written only once a
// command gets as far as Dispatch; on an unreadable text or another room's command they keep the
// caller's values, so set them beforehand or read them only after true.
bool ReadRoomCommand(const std::string& text, int64_t room_id, int* speaking, int* hand,
                     bool* state_query) {
  ReceivedClassroomCommand command;
  // The order matters: roomId means something only after Read succeeds, and the room check comes
  // before Dispatch so that a command for room 6 has no effect while room 5 is open.
  if (!ClassroomCommand::Read(text, &command) || command.roomId != room_id) {
    return false;
  }
  ClassroomCommand::Outcome outcome = ClassroomCommand::Dispatch(command);
  *state_query = outcome.kind == ClassroomCommand::Outcome::kReplySpeakState;
  *speaking = outcome.speaking;
  *hand = outcome.hand;
  // An ignored command returns false even though the outputs above have been written. For the
  // other kinds, state_query tells whether the room asks for the speaking state.
  return outcome.kind != ClassroomCommand::Outcome::kIgnore;
}

void FillServicePorts(ClassroomWindowPorts& ports) {
  ports.teacher = &Teacher;
  ports.startCourse = &ClassroomApi::StartCourse;
  ports.heartBeat = &ClassroomApi::HeartBeat;
  ports.leaveRoom = &ClassroomApi::LeaveRoom;
  ports.reportRoomError = [](const std::string& room, int64_t lesson, uint64_t course,
                             const std::string& message) {
    ClassOperationRecord record;
    record.roomId = room;
    record.type = "pc_classroom_err";
    record.lessonId = static_cast<uint64_t>(lesson);
    record.courseId = course;
    record.result = false;
    record.resultMessage = message;
    ClassroomApi::AddOperationRecord(record);
  };
  // The name arrives as UTF-8 and the service call takes UTF-16; QString does the conversion, so
  // names outside ASCII survive.
  ports.studentEnterRoom = [](const std::string& accid, const std::string& student_id,
                              const std::string& room, const std::string& name, int64_t time) {
    ClassroomApi::StudentEnterRoom(accid, student_id, room,
                                   QString::fromStdString(name).toStdU16String(), time);
  };
  ports.studentLeaveRoom = &ClassroomApi::StudentLeaveRoom;
  ports.postFileToken = &ClassroomApi::PostFileToken;
  // Read once, while the ports are being filled, unlike the lambdas around it. The upload function
  // has to be in place before StartClassroom runs; one set later does not reach the window.
  ports.uploadFile = ClassroomManager::ServicePorts().upload;
  ports.showToast = &ShowToast;
  ports.showCourseDetail = [](const std::string& course_id) {
    if (MainWindow* main = GetMainWindow()) {
      main->ShowClassCourseDetail(course_id);
    }
  };
  // Answers true once and false from then on. The mark is stored before the caller shows anything,
  // so a guide that is interrupted does not come back.
  ports.takeFirstGuide = [] {
    if (GlobalSetting::GetInstance()->GetClassroomVideoGuide() == kGuideShown) {
      return false;
    }
    GlobalSetting::GetInstance()->SetClassroomVideoGuide(kGuideShown);
    return true;
  };
  ports.setLessonLog = [](const std::u16string& path) {
    LogFacade::GetInstance().SetClassOnlineLogFile(path);
  };
  ports.releaseFreedMemory = [] { ReturnFreedMemoryLater(); };
  // The path comes from the log facade, so setLessonLog has to run before this for state 1 to name
  // the current lesson's file. State 3 follows at once and carries no path.
  ports.sendLessonLogState = [] {
    std::shared_ptr<LogProcessClientController> log = LogProcessClientController::GetInstance();
    std::u16string file = LogFacade::GetInstance().GetClassOnlineLogFile();
    log->SendClassState(1, QString::fromStdU16String(file).toStdString());
    log->SendClassState(3, std::string());
  };
  ports.reportClientLogEvent = [](const ClientLogEvent& event) {
    LogFacade::GetInstance().ReportClientLogEvent(event);
  };
  ports.downloadHost = [] { return AppConfig::GetHost("API_DOWNLOAD_SOCKET"); };
}

void FillRoomPorts(ClassroomWindowPorts& ports) {
  nim_comp::ChatroomManager* chat = nim_comp::ChatroomManager::GetInstance();
  ports.requestEnter = [chat](int64_t room_id, ClassroomWindowPorts::EnterDone done) {
    chat->RequestEnter(room_id, done);
  };
  ports.enter = [chat](int64_t room_id, const std::string& token, const Json::Value& info) {
    return chat->Enter(room_id, token, info);
  };
  ports.exit = [chat](int64_t room_id) { chat->Exit(room_id); };
  ports.getMembersOnline = [chat](int64_t room_id, ClassroomWindowPorts::MembersDone done) {
    chat->GetMembersOnline(room_id, kStartUpQueryType, 0, 0, done);
  };
  // Wraps the single account in a list, so the answer comes back through the same MembersDone type
  // as the full query and the window can handle both alike.
  ports.getMemberOnline = [chat](int64_t room_id, const std::string& accid,
                                 ClassroomWindowPorts::MembersDone done) {
    chat->GetMembersByIdsOnline(room_id, {accid}, done);
  };
  ClassroomManager* manager = Manager();
  ports.sendStateQuery = [manager](int64_t room) { manager->SendStateQuery(room); };
  ports.sendSpeakState = [manager](const std::string& accid, int64_t room, bool speak) {
    manager->SendSpeakState(accid, room, speak);
  };
  ports.sendLessonInfo = [manager](const std::string& accid, int64_t lesson, int64_t room) {
    manager->SendLessonInfo(accid, lesson, room);
  };
  // Start and end differ only in the text written; both carry the room and the lesson and leave
  // through the same room command.
  ports.sendClassState = [manager](int64_t room, int64_t lesson, bool started) {
    manager->SendRoomCommand(room, started ? ClassroomCommand::WriteClassStarted(room, lesson)
                                           : ClassroomCommand::WriteClassEnded(room, lesson));
  };
  ports.sendClassHeartbeat = [manager](int64_t room, const std::string& lesson, int64_t time,
                                       bool present) {
    manager->SendClassHeartbeat(room, lesson, time, present);
  };
  ports.sendCameraCommand = [manager](int64_t room, bool on) {
    manager->SendCameraCommand(room, on);
  };
  ports.sendChatroomText = [manager](int64_t room, const std::string& text) {
    manager->SendChatroomText(room, text);
  };
  ports.readRoomCommand = &ReadRoomCommand;
}

void FillLessonPorts(ClassroomWindowPorts& ports) {
  ClassroomManager* manager = Manager();
  // The pointers are passed on untyped, so what they point at has to suit the command type; the
  // compiler cannot check it here. The member model's port for the same call narrows them to
  // int64_t and int.
  ports.sendClassCommand = [manager](int type, const void* first, const void* second) {
    manager->SendClassCommand(type, first, second);
  };
  ports.startCommandLoop = [manager] { manager->StartCommandLoop(); };
  ports.stopCommandLoop = [manager] { manager->StopCommandLoop(); };
  ports.handleDataChannelMessage = [manager](const std::string& text) {
    manager->HandleDataChannelMessage(text);
  };
  ports.syncServerData = [manager](const std::string& url, const std::string& item) {
    manager->SyncServerData(url, item);
  };
  ports.finishSync = [] { ClassManager::GetInstance()->SetSyncState(ClassManager::kSyncNormal); };
  ports.parseCommands = [](const std::string& text) {
    CommonCommandInfoVec records;
    ClassManager::GetInstance()->ParseCommands(text, &records);
    return records;
  };
  ports.requestChannelKey = [manager](const std::string& channel) {
    manager->RequestChatChannelKey(channel);
  };
  ports.openDevices = &OpenClassroomDevices;
  ports.closeDevices = &CloseClassroomDevices;
  // Takes the default camera, whereas OpenClassroomDevices passes the configured camera path. The
  // channel is fetched per call, and the local shared_ptr keeps it alive until the call returns.
  ports.startCamera = [](int64_t view) {
    if (std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel()) {
      chat->StartDefaultCamera(static_cast<int>(view));
    }
  };
  ports.stopCamera = [] {
    if (std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel()) {
      chat->StopCamera();
    }
  };
  ports.dataChannelOnline = &DataChannelOnline;
  ports.setDataChannelOnline = &SetDataChannelOnline;
  ports.rejoinDataChannel = &RejoinDataChannel;
  ports.leaveChannels = [manager] { manager->LeaveChannels(); };
  ports.destroyChannels = [manager] { manager->DestroyChannels(); };
  ports.pushCourseFile = [manager](const std::u16string& name) { manager->OnPushCourseFile(name); };
}

void FillMemberPorts(ClassroomWindowPorts& ports) {
  ClassroomMemberManager* members = Members();
  ports.resetMembers = [members] { members->Reset(); };
  // AddMembers stores members only up to the ceiling given here, so the room has to be set before
  // the first members are added.
  ports.setRoom = [members](int64_t room_id, const std::string& number, int max_members) {
    members->SetMaxMemberCount(max_members);
    members->SetRoomId(room_id);
    members->SetClassroomId(number);
  };
  ports.parseMember = &ParseClassMemberInfo;
  ports.addMembers = [members](const std::vector<ClassMemberInfo>& list) {
    members->AddMembers(list);
  };
  ports.isMember = [members](const std::string& accid) { return members->HasMember(accid); };
  ports.getMember = [members](const std::string& accid) { return members->GetMember(accid); };
  ports.senderUserId = &SenderUserId;
  ports.memberLeave = [members](const std::string& accid) { members->MemberLeave(accid); };
  // The user id is left empty on purpose of the contract in KickMember: without one, a successful
  // kick removes the member but does not black-list.
  ports.kickMember = [members](const std::string& accid) {
    members->KickMember(accid, std::string());
  };
  // Source and delay are fixed: a status coming through the window counts as the student's own
  // report and is applied without the wait for the video grid. Teacher-side changes call
  // SetVideoStatus directly with the other source.
  ports.setVideoStatus = [members](const std::string& user_id, int status) {
    members->SetVideoStatus(user_id, status, ClassroomMemberManager::kStudentReport, false);
  };
  ports.closeVideoWindow = [] {
    if (MultiVideoForm* grid = MultiVideoForm::GetVideoWindow()) {
      grid->CloseVideoWindow();
    }
  };
}

}  // namespace

ClassroomMemberPorts MakeClassroomMemberPorts() {
  ClassroomMemberPorts ports;
  ports.sendClassCommand = [](int type, const int64_t* first, const int* second) {
    Manager()->SendClassCommand(type, first, second);
  };
  // Raised as a signal on the window, so what shows the tip depends on who is connected to it.
  // With no classroom window open the tip is skipped.
  ports.showInviteTip = [] {
    if (MainClassroomFormEx* window = MainClassroomFormEx::GetMainClassroomWindow()) {
      emit window->SignalShowInviteTip();
    }
  };
  ports.showVideoCeilingTip = &ShowVideoCeilingTip;
  ports.needsVideoLoading = &MultiVideoForm::NeedsVideoLoading;
  ports.showVideoWindow = [](bool loading) { MultiVideoForm::ShowVideoWindow(loading); };
  // The wrapper copies done, so it stays valid until the chat room answers, and tests it first,
  // because calling an empty std::function throws. It may run on another thread, so done must not
  // assume the caller's.
  ports.kickMember = [](int64_t room_id, const std::string& account,
                        ClassroomMemberPorts::KickDone done) {
    nim_comp::ChatroomManager::GetInstance()->KickMember(room_id, account, std::string(),
                                                         [done](int64_t room, int code) {
                                                           if (done) {
                                                             done(room, code);
                                                           }
                                                         });
  };
  return ports;
}

// The four fill steps set separate fields and do not read each other's, so their order is free. A
// new port belongs in the step whose service it calls.
ClassroomWindowPorts MakeClassroomWindowPorts() {
  ClassroomWindowPorts ports;
  FillServicePorts(ports);
  FillRoomPorts(ports);
  FillLessonPorts(ports);
  FillMemberPorts(ports);
  ports.connectEvents = &ConnectClassroomEvents;
  return ports;
}

// The member ports and the window's set-up come before the manager receives its window port, so a
// room opened through that port finds both ready.
void StartClassroom() {
  Members()->SetPorts(MakeClassroomMemberPorts());
  // The cast gives the lambda the base pointer as its return type. Nothing here keeps the new
  // panel set, so ownership passes to whoever calls the factory.
  MainClassroomFormEx::SetUp(MakeClassroomWindowPorts(), [](MainClassroomFormEx* window) {
    return static_cast<ClassroomPanels*>(new ClassroomPanelSet(window));
  });
  ClassroomManager::WindowPort window_port;
  window_port.open = [](const std::string& room_number, const ClassroomInfo& info) {
    MainClassroomFormEx::OpenClassroomWindow(room_number, info);
  };
  window_port.is_open = [] { return MainClassroomFormEx::GetMainClassroomWindow() != nullptr; };
  Manager()->SetWindowPort(window_port);
  MainWindowServices& services = GetMainWindowServices();
  services.upload_leftover_board_data.Set([] { Manager()->UploadLeftoverWbData(); });
  // The window is looked up when the application exits, not now: none exists yet at start-up, and
  // by then it may already be closed.
  services.close_open_lessons.Add([] {
    if (MainClassroomFormEx* window = MainClassroomFormEx::GetMainClassroomWindow()) {
      window->CloseOnAppExit();
    }
  });
  // Calls ask the manager whether a class is in progress, while is_open above asks whether the
  // window exists; the two answers need not change at the same moment.
  GetCallHooks().isClassroomOpen = [] { return Manager()->IsInClassroom(); };
}

// StartClassroom has to run first, since it hands the manager the port that opens the window.
void EnterClassroom(const std::string& room_number, const std::string& course_id) {
  Manager()->EnterRoom(room_number, course_id);
}
