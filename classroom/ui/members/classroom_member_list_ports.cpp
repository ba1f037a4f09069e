/*
 * Fills each hook of the ports with a small forwarder, so the widgets that hold the struct need
 * not include the manager, the service or the video window themselves.
 */
#include "classroom/ui/members/classroom_member_list_ports.h"

#include "classroom/api/classroom_api.h"
#include "classroom/class_operation_record.h"
#include "classroom/classroom_manager.h"
#include "classroom/ui/video/multi_video_form.h"

ClassroomMemberListPorts ClassroomMemberListPorts::Default() {
  ClassroomMemberListPorts ports;
  // The manager is looked up on each call and not when the ports are built, so building them does
  // not touch it.
  ports.sendAllowSpeak = [](const std::string& accid, int64_t room_id) {
    ClassroomManager::GetInstance()->SendAllowSpeak(accid, room_id);
  };
  ports.sendForbidSpeak = [](const std::string& accid, int64_t room_id) {
    ClassroomManager::GetInstance()->SendForbidSpeak(accid, room_id);
  };
  ports.addOperationRecord = [](const std::string& type) {
    ClassOperationRecord record;
    record.type = type;
    ClassroomApi::AddOperationRecord(record);
  };
  ports.needsVideoLoading = &MultiVideoForm::NeedsVideoLoading;
  ports.showVideoWindow = [](bool delayed) { MultiVideoForm::ShowVideoWindow(delayed); };
  return ports;
}
