#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "call/call_hooks.h"
#include "foundation/client_log_event.h"
#include "foundation/records/class_member_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/start_course_info.h"
#include "platform/nim/nim_chatroom_def.h"

class MainClassroomFormEx;

// The teacher as the group-class window introduces her to the chat room.
struct ClassroomTeacher {
  std::string accid;
  std::string userId;
  std::u16string name;
  std::string portraitUrl;
  uint32_t agoraUid = 0;
};

// What the group-class window reaches outside itself: the class-room service,
// the chat room, the class-room and lesson commands, the channels and devices,
// the member model and the logs. Start-up fills them with the real services;
// tests fill them with fakes. Completions may run on any thread.
struct ClassroomWindowPorts {
  using Done = std::function<void(int code, const std::u16string& message)>;
  using StartDone =
      std::function<void(int code, const std::u16string& message, const StartCourseInfo& info)>;
  using HeartbeatDone =
      std::function<void(int code, const std::u16string& message, uint64_t cur_time)>;
  using TokenDone = std::function<void(int code, const std::u16string& message,
                                       const std::string& base_url, const std::string& token)>;
  using UploadDone = std::function<void(bool success, const std::string& url)>;
  using EnterDone = std::function<void(int code, const std::string& token)>;
  using MembersDone = std::function<void(
      int64_t room_id, int code, const std::list<nim_chatroom::ChatRoomMemberInfo>& members)>;
  using JoinDone = std::function<void(const std::string& channel, int code)>;

  // Milliseconds since the Unix epoch.
  std::function<int64_t()> nowMs;
  std::function<ClassroomTeacher()> teacher;

  // The class-room service.
  std::function<void(const std::string& room_number, StartDone done)> startCourse;
  std::function<void(const std::string& room_number, const std::string& course_id,
                     HeartbeatDone done)>
      heartBeat;
  std::function<void(const std::string& course_id, const std::string& room_number, Done done)>
      leaveRoom;
  // An operation record of a failure in the room.
  std::function<void(const std::string& room_number, int64_t lesson_id, uint64_t course_id,
                     const std::string& message)>
      reportRoomError;
  std::function<void(const std::string& accid, const std::string& student_id,
                     const std::string& room_number, const std::string& name, int64_t enter_time)>
      studentEnterRoom;
  std::function<void(const std::string& room_number, const std::string& student_id)>
      studentLeaveRoom;
  std::function<void(const std::string& file_name, TokenDone done)> postFileToken;
  // Uploads a file to the cloud store off the calling thread.
  std::function<void(const std::string& object_name, const std::u16string& path,
                     const std::string& token, const std::string& base_url, UploadDone done)>
      uploadFile;

  // The IM chat room.
  std::function<void(int64_t room_id, EnterDone done)> requestEnter;
  std::function<bool(int64_t room_id, const std::string& token, const Json::Value& info)> enter;
  std::function<void(int64_t room_id)> exit;
  std::function<void(int64_t room_id, MembersDone done)> getMembersOnline;
  std::function<void(int64_t room_id, const std::string& accid, MembersDone done)> getMemberOnline;

  // Class-room commands to the room or to one member.
  std::function<void(int64_t room_id)> sendStateQuery;
  std::function<void(const std::string& accid, int64_t room_id, bool speak)> sendSpeakState;
  std::function<void(const std::string& accid, int64_t lesson_id, int64_t room_id)> sendLessonInfo;
  // The class started (true) or ended.
  std::function<void(int64_t room_id, int64_t lesson_id, bool started)> sendClassState;
  std::function<void(int64_t room_id, const std::string& lesson_id, int64_t msg_time, bool present)>
      sendClassHeartbeat;
  std::function<void(int64_t room_id, bool on)> sendCameraCommand;
  // A chat line of the teacher to the class (UTF-8).
  std::function<void(int64_t room_id, const std::string& text)> sendChatroomText;
  // A received command for this window: false when it is not one or names another room.
  std::function<bool(const std::string& text, int64_t room_id, int* speaking, int* hand,
                     bool* state_query)>
      readRoomCommand;

  // Lesson commands and the data channel.
  std::function<void(int type, const void* first, const void* second)> sendClassCommand;
  std::function<void()> startCommandLoop;
  std::function<void()> stopCommandLoop;
  std::function<void(const std::string& text)> handleDataChannelMessage;
  std::function<void(const std::string& url, const std::string& item_id)> syncServerData;
  std::function<void()> finishSync;
  std::function<CommonCommandInfoVec(const std::string& text)> parseCommands;

  // Channels and devices.
  std::function<void(const std::string& channel)> requestChannelKey;
  // Opens the speaker, microphone and camera; false when a channel is missing.
  std::function<bool(int64_t video_view)> openDevices;
  std::function<void(int64_t video_view)> closeDevices;
  std::function<void(int64_t video_view)> startCamera;
  std::function<void()> stopCamera;
  // The data channel's online mark; false without a data channel.
  std::function<bool()> dataChannelOnline;
  std::function<void(bool online)> setDataChannelOnline;
  // Joins the data channel again when it is offline; false when nothing was started.
  std::function<bool(JoinDone done)> rejoinDataChannel;
  std::function<void()> leaveChannels;
  std::function<void()> destroyChannels;
  std::function<void(const std::u16string& file_name)> pushCourseFile;

  // The member model.
  std::function<void()> resetMembers;
  std::function<void(int64_t room_id, const std::string& room_number, int max_members)> setRoom;
  std::function<bool(const std::string& text, ClassMemberInfo* member)> parseMember;
  std::function<void(const std::vector<ClassMemberInfo>& members)> addMembers;
  std::function<bool(const std::string& accid)> isMember;
  std::function<ClassMemberInfo(const std::string& accid)> getMember;
  // The user id of the member who sent a data-channel text; empty for none.
  std::function<std::string(const std::string& account, uint32_t uid)> senderUserId;
  std::function<void(const std::string& accid)> memberLeave;
  std::function<void(const std::string& accid)> kickMember;
  std::function<void(const std::string& user_id, int status)> setVideoStatus;
  // Closes the student video grid when it is open.
  std::function<void()> closeVideoWindow;
  // Once the window is gone: what it freed goes back to the system.
  std::function<void()> releaseFreedMemory;

  // The main window and its toasts.
  std::function<void(const std::u16string& text, int seconds)> showToast;
  std::function<void(const std::string& course_id)> showCourseDetail;

  // Settings and logs.
  // True the first time a class room is opened on this machine.
  std::function<bool()> takeFirstGuide;
  std::function<void(const std::u16string& path)> setLessonLog;
  std::function<void()> sendLessonLogState;
  std::function<void(const ClientLogEvent& event)> reportClientLogEvent;
  std::function<std::string()> downloadHost;
  // Connects the chat room's and the lesson core's events to the window's slots.
  std::function<void(MainClassroomFormEx* window)> connectEvents;
};

// Runs one port; one nobody filled logs and gives the empty result.
#define CLASSROOM_PORT(ports, name, ...) RunCallHook((ports).name, #name, ##__VA_ARGS__)
