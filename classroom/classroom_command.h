#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classroom/received_classroom_command.h"

// The JSON class-room commands: writing the teacher's, reading and checking
// the members', and what the teacher does with one received.
class ClassroomCommand {
public:
  enum Number {
    kStateQuery = 2,
    kSpeakState = 3,
    kHandUp = 10,
    kAllowSpeak = 11,
    kHandDown = 13,
    kSpeakingOn = 17,
    kSpeakingOff = 18,
    kLessonInfo = 19,
    kClassStarted = 20,
    kClassEnded = 21,
    kForbidSpeak = 23,
    kTeacherPresent = 26,
    kTeacherAway = 27,
    kCameraOn = 28,
    kCameraOff = 29,
  };

  // What a received command asks of the teacher. Speaking and hand states are
  // 0 unchanged, 1 yes, 2 no.
  struct Outcome {
    enum Kind { kIgnore, kReplySpeakState, kSpeakHand };
    Kind kind = kIgnore;
    int speaking = 0;
    int hand = 0;
  };

  using MemberCheck = std::function<bool(const std::string& account)>;

  static std::string WriteStateQuery(int64_t room_id);
  static std::string WriteSpeakState(int64_t room_id, bool is_speak);
  static std::string WriteAllowSpeak(const std::string& uid, int64_t room_id);
  static std::string WriteForbidSpeak(const std::string& uid, int64_t room_id);
  static std::string WriteLessonInfo(const std::string& account, int64_t lesson_id,
                                     int64_t room_id);
  static std::string WriteClassStarted(int64_t room_id, int64_t lesson_id);
  static std::string WriteClassEnded(int64_t room_id, int64_t lesson_id);
  static std::string WriteClassHeartbeat(int64_t room_id, const std::string& lesson_id,
                                         int64_t msg_time, bool present);
  static std::string WriteCameraCommand(int64_t room_id, bool camera_on);

  // The service's time now as the teacher estimates it: the entry's server
  // time plus the whole local seconds since entering.
  static int64_t EstimateMessageTime(uint64_t entry_server_time, int64_t entry_ms,
                                     int64_t now_seconds);

  // False, with a log line, for a text that is not a class-room command or
  // whose members are of the wrong JSON types.
  static bool Read(const std::string& text, ReceivedClassroomCommand* command);
  // Whether a command may act: it names the current chat room and its sender,
  // as the IM service reports it, is a member. Refusals are logged.
  static bool Accept(const ReceivedClassroomCommand& command, const std::string& sender,
                     int64_t room_id, const MemberCheck& is_member);
  static Outcome Dispatch(const ReceivedClassroomCommand& command);
  // Read, Accept and Dispatch in one.
  static Outcome Receive(const std::string& text, const std::string& sender, int64_t room_id,
                         const MemberCheck& is_member);
};
