#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <json/value.h>

#include "classroom/classroom_data_upload.h"
#include "foundation/records/classroom_info.h"
#include "platform/nbase/weak_callback.h"

// The group class's door to the service, the channels, the lesson command core
// and the IM chat room, and the upload of its lesson data files. Results of
// task threads reach the GUI thread through its signals.
class ClassroomManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // The group-class window's opener and whether it is open; filled by the
  // window's start-up, empty until then.
  struct WindowPort {
    std::function<void(const std::string& room_number, const ClassroomInfo& info)> open;
    std::function<bool()> is_open;
  };

  static ClassroomManager* GetInstance();
  // The chain's ports; tests give their own.
  static ClassroomDataUpload::Ports ServicePorts();

  explicit ClassroomManager(ClassroomDataUpload::Ports upload_ports);
  ~ClassroomManager() override;

  void SetWindowPort(WindowPort port);

  void EnterRoom(const std::string& room_number, const std::string& course_id);
  void RequestChatChannelKey(const std::string& channel_name);
  bool IsInClassroom();
  void LeaveChannels();
  void DestroyChannels();

  // The current room's record. Task threads take copies; the window changes it
  // only through UpdateRoomInfo, so a reader never sees half an update.
  void SetRoomInfo(const ClassroomInfo& info);
  ClassroomInfo GetRoomInfo();
  void UpdateRoomInfo(const std::function<void(ClassroomInfo&)>& change);

  // Lesson commands, forwarded to the lesson command core.
  void SendClassCommand(int type, const void* first, const void* second);
  void StartCommandLoop();
  void StopCommandLoop();
  void SyncServerData(const std::string& data_url, const std::string& item_id);
  void HandleDataChannelMessage(const std::string& text);

  // Class-room commands and chat lines; none reports an outcome.
  void SendStateQuery(int64_t room_id);
  void SendSpeakState(const std::string& account, int64_t room_id, bool is_speak);
  void SendAllowSpeak(const std::string& uid, int64_t room_id);
  void SendLessonInfo(const std::string& account, int64_t lesson_id, int64_t room_id);
  void SendForbidSpeak(const std::string& uid, int64_t room_id);
  void SendClassHeartbeat(int64_t room_id, const std::string& lesson_id, int64_t msg_time,
                          bool present);
  void SendCameraCommand(int64_t room_id, bool camera_on);
  void SendRoomCommand(int64_t room_id, const std::string& text);
  void SendMemberNotification(const std::string& account, const std::string& text);
  void SendChatroomText(int64_t room_id, const std::string& text);

  // A custom notification to one member: delivered only while it is online,
  // never pushed or kept.
  static Json::Value MakeMemberNotification(const std::string& to, const std::string& from,
                                            const std::string& text,
                                            const std::string& client_msg_id, int64_t now_ms);

  // The lesson data upload.
  void OnPushCourseFile(const std::u16string& name);
  void UploadLeftoverWbData();
  bool IsUploading();

signals:
  void SignalJoinChannel(int code, std::u16string msg);
  void SignalGetChatChannelKey(std::string channel_name, std::string channel_key);
  void SignalPushCourseFile(std::u16string tea_file);
  void SignalApiEnterRoom(int code, std::u16string msg, std::string room_num, ClassroomInfo info);

private slots:
  void SlotGetChatChannelKey(std::string channel_name, std::string channel_key);
  void SlotPushCourseFile(std::u16string tea_file);
  void SlotApiEnterRoom(int code, std::u16string msg, std::string room_num, ClassroomInfo info);

private:
  void SendRoomMessage(int64_t room_id, int msg_type, const std::string& attach);

  std::mutex mutex_;
  WindowPort window_;
  ClassroomInfo room_;
  ClassroomDataUpload upload_;
};
