#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/member_info.h"

class VoiceAccess;

// What a session row menu asks to be shown.
struct MenuOptionInfo {
  int64_t user_id = 0;
  std::string accid;
  int32_t extra = 0;
  int32_t option = 0;
};

// How chat widgets reach the IM controller; any member may be empty.
struct ImUserListener {
  std::function<void(MemberInfo, bool audition)> OnStartCall;
  std::function<void(MenuOptionInfo)> OnShowDetail;
  std::function<void(int64_t user_id, std::u16string name)> OnShowStudent;
};

// Who is signed in to IM and what the IM parts share. GUI thread only.
class ImUserContext {
public:
  static ImUserContext* GetInstance();

  // The IM audio module that Init prepares for the account; null leaves it alone.
  void SetVoice(VoiceAccess* voice) { voice_ = voice; }
  // Also asks the installed user cache for the mute and black lists.
  void Init(const std::string& accid, const std::string& folder_name);
  void SetApiPaths(const std::string& student_info_path, const std::string& peer_info_path);
  void AddListener(const ImUserListener& listener);

  std::string GetAccid() const { return accid_; }
  // Own account ids of teachers end with "s"; the other variants serve students.
  bool IsTeacher() const { return !accid_.empty() && accid_.back() == 's'; }
  std::string GetFolderName() const { return folder_name_; }
  std::string GetStudentInfoPath() const { return student_info_path_; }
  std::string GetPeerInfoPath() const { return peer_info_path_; }

  void NotifyStartCall(const MemberInfo& member, bool audition) const;
  void NotifyShowDetail(const MenuOptionInfo& option) const;
  void NotifyShowStudent(int64_t user_id, const std::u16string& name) const;

private:
  std::string accid_;
  std::string folder_name_;
  std::string student_info_path_;
  std::string peer_info_path_;
  std::vector<ImUserListener> listeners_;
  VoiceAccess* voice_ = nullptr;
};
