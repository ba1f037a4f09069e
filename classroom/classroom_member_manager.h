#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom_member_ports.h"
#include "foundation/critical_section_lock.h"
#include "foundation/observer_list.h"
#include "foundation/records/class_member_info.h"
#include "platform/nbase/weak_callback.h"

// The students present in a group class and their videos: at most eight video
// places, each change told to the registered callbacks. Members are keyed by
// IM account; video operations find them by service user id.
class ClassroomMemberManager : public nbase::SupportWeakCallback {
public:
  enum VideoStatus { kVideoClosed = 0, kVideoOn = 1, kCameraOff = 2, kInviting = 3, kEnlarged = 4 };
  enum SpeakState { kMaySpeak = 0, kHandRaised = 1, kSilent = 2, kLeft = -1 };
  enum Source { kTeacherSide = 0, kStudentReport = 1 };
  static constexpr int kVideoSlotCount = 8;
  // The wait before a delayed opening, while the video grid appears.
  static constexpr int64_t kOpenVideoDelayUs = 2000000;

  using MemberCallback = std::function<void(const ClassMemberInfo&)>;
  using MembersCallback = std::function<void(const std::vector<ClassMemberInfo>&)>;

  ClassroomMemberManager();
  ~ClassroomMemberManager() override;
  ClassroomMemberManager(const ClassroomMemberManager&) = delete;
  ClassroomMemberManager& operator=(const ClassroomMemberManager&) = delete;

  static ClassroomMemberManager* GetInstance();

  void SetPorts(ClassroomMemberPorts ports);

  void Reset();
  void SetMaxMemberCount(int ceiling);
  void SetRoomId(int64_t room_id);
  void SetClassroomId(const std::string& classroom_id);

  // Stores the members not yet known, up to the ceiling, and announces those
  // stored. A member claiming a user id that another account holds is left out.
  void AddMembers(const std::vector<ClassMemberInfo>& members);
  ClassMemberInfo GetMember(const std::string& account) const;
  bool HasMember(const std::string& account) const;
  std::map<std::string, ClassMemberInfo> GetMembers() const;
  std::vector<ClassMemberInfo> GetVideoMembers() const;
  int CountUsedVideoSlots() const;

  void MemberLeave(const std::string& account);
  // A successful kick black-lists the user id recorded at the account's entry,
  // when user_id is not empty.
  void KickMember(const std::string& account, const std::string& user_id);
  void SetVideoStatus(const std::string& user_id, int status, int source, bool delayed);
  void OpenVideos(const std::vector<std::string>& user_ids);
  void SetStuStatus(const std::string& account, int state);

  ObserverRemover RegMemberEnterCallback(MembersCallback callback);
  ObserverRemover RegMemberLeaveCallback(MemberCallback callback);
  ObserverRemover RegVideoStatusCallback(MemberCallback callback);
  ObserverRemover RegStuStatusCallback(MemberCallback callback);

private:
  struct Observers;

  void OpenVideo(const std::string& user_id);
  void OpenVideoLater(const std::string& user_id);
  void CloseVideo(const std::string& user_id);
  void ChangeVideoStatus(const std::string& user_id, int status);
  void ApplyVideoOnReport(const std::string& user_id);
  void ApplyVideoOffReport(const std::string& user_id);
  void SyncVideoListStatus(const ClassMemberInfo& member);
  void RemoveFromVideoList(const std::string& user_id);
  void OnKickMemberResult(const std::string& account, const std::string& user_id, int64_t room_id,
                          int code);
  void SendVideoCommand(int type, const std::string& user_id, const int* slot);
  // The first member with user_id that pass accepts; nullptr when none.
  ClassMemberInfo* FindByUserId(const std::string& user_id,
                                const std::function<bool(const ClassMemberInfo&)>& pass);
  bool SlotTaken(int slot) const;
  // The member's last place is a real one that is free again: the teacher
  // closed the video while the student's report was on its way.
  bool PlaceWasFreed(const ClassMemberInfo& member) const;
  void NotifyVideoStatus(const ClassMemberInfo& member);

  mutable CriticalSectionLock lock_;
  ClassroomMemberPorts ports_;
  bool first_open_tip_ = true;
  int64_t room_id_ = 0;
  std::string classroom_id_;
  int max_member_count_ = 0;
  std::map<std::string, ClassMemberInfo> members_;
  std::vector<ClassMemberInfo> video_members_;
  std::vector<int> video_slots_;
  std::unique_ptr<Observers> observers_;
};
