#include "im/model/im_user_context.h"

#include "im/model/chat_bubble_external_parse.h"
#include "im/model/user_cache_access.h"
#include "im/model/voice_access.h"

ImUserContext* ImUserContext::GetInstance() {
  static ImUserContext context;
  return &context;
}

void ImUserContext::Init(const std::string& accid, const std::string& folder_name) {
  accid_ = accid;
  folder_name_ = folder_name;
  // The account's folder is the IM audio work folder; it must exist before a
  // voice message is played or recorded.
  const std::u16string account_dir = ChatBubbleExternalParse().GetAccountDir(accid_);
  if (voice_ != nullptr) {
    voice_->InitAudio(account_dir);
  }
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->QueryMuteAndBlackLists();
  }
}

void ImUserContext::SetApiPaths(const std::string& student_info_path,
                                const std::string& peer_info_path) {
  student_info_path_ = student_info_path;
  peer_info_path_ = peer_info_path;
}

void ImUserContext::AddListener(const ImUserListener& listener) { listeners_.push_back(listener); }

void ImUserContext::NotifyStartCall(const MemberInfo& member, bool audition) const {
  for (const ImUserListener& listener : listeners_) {
    if (listener.OnStartCall) {
      listener.OnStartCall(member, audition);
    }
  }
}

void ImUserContext::NotifyShowDetail(const MenuOptionInfo& option) const {
  for (const ImUserListener& listener : listeners_) {
    if (listener.OnShowDetail) {
      listener.OnShowDetail(option);
    }
  }
}

void ImUserContext::NotifyShowStudent(int64_t user_id, const std::u16string& name) const {
  for (const ImUserListener& listener : listeners_) {
    if (listener.OnShowStudent) {
      listener.OnShowStudent(user_id, name);
    }
  }
}
