/*
 * Holds the members of the current class, the video places they occupy and the observers that are
 * told of changes. members_ is the main record; video_members_ keeps copies of those with an open
 * video, and video_slots_ marks places as 0 free or 1 taken, so each change has to keep the three
 * in step. Teacher actions and student reports enter through SetVideoStatus, which picks the
 * method that applies them. Public methods call each other with lock_ held, so lock_ must be
 * re-entrant, and observers are notified under it.
 */
#include "classroom/classroom_member_manager.h"

#include <algorithm>

#include "classroom/api/classroom_api.h"
#include "foundation/critical_section_holder.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "im/service/manager/chatroom_manager.h"
#include "platform/nim/nim_res_code_def.h"

namespace {

constexpr int kOpenVideoCommand = 54;
constexpr int kCloseVideoCommand = 55;

void RecordVideoOperation(const char* type) {
  ClassOperationRecord record;
  record.type = type;
  ClassroomApi::AddOperationRecord(record);
}

}  // namespace

// One list for each kind of event. Assigning a fresh Observers replaces all of them with empty
// lists, which is how Reset drops old registrations.
struct ClassroomMemberManager::Observers {
  std::shared_ptr<ObserverList<MembersCallback>> enter =
      std::make_shared<ObserverList<MembersCallback>>();
  std::shared_ptr<ObserverList<MemberCallback>> leave =
      std::make_shared<ObserverList<MemberCallback>>();
  std::shared_ptr<ObserverList<MemberCallback>> video =
      std::make_shared<ObserverList<MemberCallback>>();
  std::shared_ptr<ObserverList<MemberCallback>> speak =
      std::make_shared<ObserverList<MemberCallback>>();
};

ClassroomMemberManager::ClassroomMemberManager() : observers_(std::make_unique<Observers>()) {
  // Also gives video_slots_ its size; without it OpenVideo would find no free place.
  Reset();
}

ClassroomMemberManager::~ClassroomMemberManager() = default;

ClassroomMemberManager* ClassroomMemberManager::GetInstance() {
  static ClassroomMemberManager instance;
  return &instance;
}

void ClassroomMemberManager::SetPorts(ClassroomMemberPorts ports) {
  CriticalSectionHolder hold(lock_);
  ports_ = std::move(ports);
}

void ClassroomMemberManager::Reset() {
  CriticalSectionHolder hold(lock_);
  first_open_tip_ = true;
  room_id_ = 0;
  classroom_id_.clear();
  // With a ceiling of 0 AddMembers stores nobody, so SetMaxMemberCount has to follow a Reset
  // before members are added.
  max_member_count_ = 0;
  members_.clear();
  // Registrations of the last class's widgets go, every kind at once; their
  // removers do nothing.
  *observers_ = Observers();
  video_slots_.assign(kVideoSlotCount, 0);
  video_members_.clear();
}

void ClassroomMemberManager::SetMaxMemberCount(int ceiling) {
  CriticalSectionHolder hold(lock_);
  max_member_count_ = ceiling;
}

void ClassroomMemberManager::SetRoomId(int64_t room_id) {
  // Zero is ignored and the earlier id stays; Reset is what clears it.
  if (room_id == 0) {
    return;
  }
  CriticalSectionHolder hold(lock_);
  room_id_ = room_id;
}

void ClassroomMemberManager::SetClassroomId(const std::string& classroom_id) {
  if (classroom_id.empty()) {
    return;
  }
  CriticalSectionHolder hold(lock_);
  classroom_id_ = classroom_id;
}

void ClassroomMemberManager::AddMembers(const std::vector<ClassMemberInfo>& members) {
  CriticalSectionHolder hold(lock_);
  std::vector<ClassMemberInfo> stored;
  for (size_t i = 0; i < members.size(); ++i) {
    const ClassMemberInfo& member = members[i];
    // The first record of an account wins; a repeated one does not update it.
    if (member.accountId.empty() || members_.count(member.accountId) > 0) {
      continue;
    }
    // Video methods look members up by user id, so two accounts must not share one. Empty user ids
    // are exempt and may repeat.
    if (!member.userId.empty() &&
        std::any_of(members_.begin(), members_.end(), [&member](const auto& entry) {
          return entry.second.userId == member.userId;
        })) {
      LOG_LINE(LV_WAR,
               u"ClassroomMemberManager::AddMembers: {0} claims user {1} of another account")
          .AppendString(member.accountId)
          .AppendString(member.userId);
      continue;
    }
    // With a ceiling of 50, 48 stored and 5 new members, i = 0 and 1 fit; at i = 2 the map holds
    // 50 and 5 - 2 = 3 are logged as dropped.
    if (static_cast<int>(members_.size()) >= max_member_count_) {
      LOG_LINE(LV_WAR, u"ClassroomMemberManager::AddMembers: ceiling {0} reached, {1} dropped")
          .AppendInt64(max_member_count_)
          .AppendInt64(static_cast<int64_t>(members.size() - i));
      break;
    }
    members_[member.accountId] = member;
    stored.push_back(member);
  }
  if (!stored.empty()) {
    // Observers get one call for the whole batch, holding just the members that were stored.
    observers_->enter->Notify(stored);
  }
}

ClassMemberInfo ClassroomMemberManager::GetMember(const std::string& account) const {
  CriticalSectionHolder hold(lock_);
  const auto found = members_.find(account);
  // An unknown account gives a default record; HasMember tells the two cases apart.
  return found == members_.end() ? ClassMemberInfo() : found->second;
}

bool ClassroomMemberManager::HasMember(const std::string& account) const {
  CriticalSectionHolder hold(lock_);
  return members_.count(account) > 0;
}

std::map<std::string, ClassMemberInfo> ClassroomMemberManager::GetMembers() const {
  CriticalSectionHolder hold(lock_);
  return members_;
}

std::vector<ClassMemberInfo> ClassroomMemberManager::GetVideoMembers() const {
  CriticalSectionHolder hold(lock_);
  return video_members_;
}

int ClassroomMemberManager::CountUsedVideoSlots() const {
  CriticalSectionHolder hold(lock_);
  return static_cast<int>(std::count(video_slots_.begin(), video_slots_.end(), 1));
}

void ClassroomMemberManager::MemberLeave(const std::string& account) {
  CriticalSectionHolder hold(lock_);
  const auto found = members_.find(account);
  if (found == members_.end()) {
    return;
  }
  // A copy, because the entry is erased before the leave observers run. It still has the video and
  // speak state from before the closing steps below.
  const ClassMemberInfo before = found->second;
  ClassroomApi::StudentLeaveRoom(classroom_id_, before.userId);
  // Must come before the erase: CloseVideo finds the member in members_ to free its place and tell
  // the video observers.
  SetVideoStatus(before.userId, kVideoClosed, kTeacherSide, false);
  SetStuStatus(account, kLeft);
  members_.erase(account);
  observers_->leave->Notify(before);
}

void ClassroomMemberManager::KickMember(const std::string& account, const std::string& user_id) {
  CriticalSectionHolder hold(lock_);
  // The chat room answers on its own thread; the answer is handled where the model lives.
  auto done = WeakOnGui<ClassroomMemberPorts::KickDone>(
      *this, [this, account, user_id](int64_t room_id, int code) {
        OnKickMemberResult(account, user_id, room_id, code);
      });
  if (ports_.kickMember) {
    // A port, when set, takes the place of the chat room; both report through the same callback.
    ports_.kickMember(room_id_, account, done);
    return;
  }
  nim_comp::ChatroomManager::GetInstance()->KickMember(room_id_, account, std::string(), done);
}

void ClassroomMemberManager::OnKickMemberResult(const std::string& account,
                                                const std::string& user_id, int64_t room_id,
                                                int code) {
  CriticalSectionHolder hold(lock_);
  // The answer can arrive after the class has changed. A room id that differs from the current one
  // belongs to an earlier class and must not remove anybody here.
  if (code != nim::kNIMResSuccess || room_id != room_id_) {
    LOG_LINE(LV_WAR, u"ClassroomMemberManager::OnKickMemberResult: {0} stays, code {1}")
        .AppendString(account)
        .AppendInt64(code);
    return;
  }
  const auto found = members_.find(account);
  // The user id the account entered with, not the one the caller named.
  if (!user_id.empty() && found != members_.end() && !found->second.userId.empty()) {
    // Comes before MemberLeave, which erases the entry that found points to.
    ClassroomApi::AddBlackList(classroom_id_, found->second.userId);
  }
  MemberLeave(account);
}

// Chooses by status and source. Closing, opening and inviting mean different things from the
// teacher and from a student's report, and another source does nothing there; kCameraOff and
// kEnlarged apply from any source. delayed matters only for a teacher's invitation.
void ClassroomMemberManager::SetVideoStatus(const std::string& user_id, int status, int source,
                                            bool delayed) {
  CriticalSectionHolder hold(lock_);
  const bool teacher = source == kTeacherSide;
  const bool report = source == kStudentReport;
  switch (status) {
    case kVideoClosed:
      if (teacher) {
        CloseVideo(user_id);
      } else if (report) {
        ApplyVideoOffReport(user_id);
      }
      break;
    case kVideoOn:
      if (teacher) {
        ChangeVideoStatus(user_id, kVideoOn);
      } else if (report) {
        ApplyVideoOnReport(user_id);
      }
      break;
    case kCameraOff:
    case kEnlarged:
      ChangeVideoStatus(user_id, status);
      break;
    case kInviting:
      if (teacher && delayed) {
        OpenVideoLater(user_id);
      } else if (teacher) {
        OpenVideo(user_id);
      } else if (report) {
        ChangeVideoStatus(user_id, kInviting);
      }
      break;
    default:
      break;
  }
}

void ClassroomMemberManager::OpenVideos(const std::vector<std::string>& user_ids) {
  CriticalSectionHolder hold(lock_);
  std::vector<std::string> wanted = user_ids;
  std::vector<std::string> closing;
  // Splits the difference: with A and B open and B and C wanted, B is struck from wanted, A goes
  // to closing and C is left to invite. Closing waits for the next loop because CloseVideo erases
  // from video_members_, which would break this iteration.
  for (const ClassMemberInfo& open : video_members_) {
    const auto found = std::find(wanted.begin(), wanted.end(), open.userId);
    if (found != wanted.end()) {
      wanted.erase(found);
    } else {
      closing.push_back(open.userId);
    }
  }
  // Closing first frees the places that the invitations below may need.
  for (const std::string& user_id : closing) {
    SetVideoStatus(user_id, kVideoClosed, kTeacherSide, false);
  }
  // When video has to load first, the window is shown now and each invitation is put off by
  // kOpenVideoDelayUs.
  const bool delayed = ports_.needsVideoLoading && ports_.needsVideoLoading();
  if (delayed && ports_.showVideoWindow) {
    ports_.showVideoWindow(true);
  }
  for (const std::string& user_id : wanted) {
    SetVideoStatus(user_id, kInviting, kTeacherSide, delayed);
  }
}

void ClassroomMemberManager::SetStuStatus(const std::string& account, int state) {
  CriticalSectionHolder hold(lock_);
  const auto found = members_.find(account);
  if (found == members_.end()) {
    return;
  }
  // Written to the member and to its copy in video_members_, so that GetVideoMembers and GetMember
  // agree.
  found->second.speakState = state;
  for (ClassMemberInfo& open : video_members_) {
    if (open.userId == found->second.userId) {
      open.speakState = state;
      break;
    }
  }
  observers_->speak->Notify(found->second);
}

ObserverRemover ClassroomMemberManager::RegMemberEnterCallback(MembersCallback callback) {
  CriticalSectionHolder hold(lock_);
  return observers_->enter->Add(std::move(callback));
}

ObserverRemover ClassroomMemberManager::RegMemberLeaveCallback(MemberCallback callback) {
  CriticalSectionHolder hold(lock_);
  return observers_->leave->Add(std::move(callback));
}

ObserverRemover ClassroomMemberManager::RegVideoStatusCallback(MemberCallback callback) {
  CriticalSectionHolder hold(lock_);
  return observers_->video->Add(std::move(callback));
}

ObserverRemover ClassroomMemberManager::RegStuStatusCallback(MemberCallback callback) {
  CriticalSectionHolder hold(lock_);
  return observers_->speak->Add(std::move(callback));
}

void ClassroomMemberManager::OpenVideo(const std::string& user_id) {
  CriticalSectionHolder hold(lock_);
  // Shown once after each Reset, at the first attempt, even if that attempt then finds no free
  // place.
  if (first_open_tip_) {
    first_open_tip_ = false;
    if (ports_.showInviteTip) {
      ports_.showInviteTip();
    }
  }
  // The lowest free place is taken: with 0 and 2 in use, the member gets 1.
  const auto free_slot = std::find(video_slots_.begin(), video_slots_.end(), 0);
  if (free_slot == video_slots_.end()) {
    if (ports_.showVideoCeilingTip) {
      ports_.showVideoCeilingTip();
    }
    return;
  }
  // Only a closed video opens: any other status already holds a place.
  ClassMemberInfo* member = FindByUserId(
      user_id, [](const ClassMemberInfo& found) { return found.videoStatus == kVideoClosed; });
  // Null for an unknown user and for one whose video is not closed, so a repeated invitation takes
  // no second place.
  if (member == nullptr) {
    return;
  }
  const int slot = static_cast<int>(free_slot - video_slots_.begin());
  member->videoStatus = kInviting;
  *free_slot = 1;
  member->videoSlot = slot;
  RecordVideoOperation("tea_open_classroom_video");
  // Copied only after status and slot are set, so the list entry starts out equal to the member.
  video_members_.push_back(*member);
  SendVideoCommand(kOpenVideoCommand, user_id, &slot);
  NotifyVideoStatus(*member);
}

void ClassroomMemberManager::OpenVideoLater(const std::string& user_id) {
  // OpenVideo does its checks when the delay is over, so a member who has left or been invited
  // meanwhile is passed over and the place is chosen then.
  PostDelayedOnGui(
      *this, [this, user_id] { OpenVideo(user_id); }, kOpenVideoDelayUs);
}

void ClassroomMemberManager::CloseVideo(const std::string& user_id) {
  CriticalSectionHolder hold(lock_);
  // A video already closed is not found, so a second close sends no command and notifies nobody.
  ClassMemberInfo* member = FindByUserId(
      user_id, [](const ClassMemberInfo& found) { return found.videoStatus != kVideoClosed; });
  if (member == nullptr) {
    return;
  }
  member->videoStatus = kVideoClosed;
  // The place is freed but the member keeps its slot number, which PlaceWasFreed relies on.
  if (member->videoSlot >= 0 && member->videoSlot < kVideoSlotCount) {
    video_slots_[member->videoSlot] = 0;
  }
  RemoveFromVideoList(user_id);
  RecordVideoOperation("tea_classroom_close_video");
  SendVideoCommand(kCloseVideoCommand, user_id, nullptr);
  NotifyVideoStatus(*member);
}

void ClassroomMemberManager::ChangeVideoStatus(const std::string& user_id, int status) {
  CriticalSectionHolder hold(lock_);
  ClassMemberInfo* member = FindByUserId(user_id, [](const ClassMemberInfo&) { return true; });
  // The slot the member carries must be marked as taken; without a place the status does not
  // change.
  if (member == nullptr || !SlotTaken(member->videoSlot)) {
    return;
  }
  member->videoStatus = status;
  SyncVideoListStatus(*member);
  NotifyVideoStatus(*member);
}

void ClassroomMemberManager::ApplyVideoOnReport(const std::string& user_id) {
  CriticalSectionHolder hold(lock_);
  ClassMemberInfo* member = FindByUserId(
      user_id, [](const ClassMemberInfo& found) { return found.videoStatus != kVideoClosed; });
  if (member == nullptr) {
    return;
  }
  // A report that comes after the place was freed must not reopen the video: the status goes back
  // to closed, without notice to the observers.
  if (PlaceWasFreed(*member)) {
    member->videoStatus = kVideoClosed;
    return;
  }
  member->videoStatus = kVideoOn;
  SyncVideoListStatus(*member);
  NotifyVideoStatus(*member);
}

void ClassroomMemberManager::ApplyVideoOffReport(const std::string& user_id) {
  CriticalSectionHolder hold(lock_);
  // Only a running video can report its camera off; during an invitation the report is ignored.
  ClassMemberInfo* member = FindByUserId(
      user_id, [](const ClassMemberInfo& found) { return found.videoStatus == kVideoOn; });
  if (member == nullptr) {
    return;
  }
  member->videoStatus = kCameraOff;
  // With the place gone, the record changes but neither the list nor the observers hear of it.
  if (PlaceWasFreed(*member)) {
    return;
  }
  SyncVideoListStatus(*member);
  NotifyVideoStatus(*member);
}

void ClassroomMemberManager::SyncVideoListStatus(const ClassMemberInfo& member) {
  for (ClassMemberInfo& open : video_members_) {
    if (open.userId == member.userId) {
      // Copies the status alone; the other fields of the list entry stay as they are.
      open.videoStatus = member.videoStatus;
      return;
    }
  }
}

void ClassroomMemberManager::RemoveFromVideoList(const std::string& user_id) {
  const auto found =
      std::find_if(video_members_.begin(), video_members_.end(),
                   [&user_id](const ClassMemberInfo& open) { return open.userId == user_id; });
  if (found != video_members_.end()) {
    video_members_.erase(found);
  }
}

void ClassroomMemberManager::SendVideoCommand(int type, const std::string& user_id,
                                              const int* slot) {
  if (!ports_.sendClassCommand) {
    return;
  }
  // Letters read as far as the leading digits go, as the students' clients expect.
  int64_t number = 0;
  StringToInt64(user_id, &number);
  // Both pointers refer to locals, here and in OpenVideo, so the receiver has to read them before
  // it returns. Closing passes a null slot.
  ports_.sendClassCommand(type, &number, slot);
}

ClassMemberInfo* ClassroomMemberManager::FindByUserId(
    const std::string& user_id, const std::function<bool(const ClassMemberInfo&)>& pass) {
  // members_ is keyed by account, so a user id needs a walk through the entries. The pointer leads
  // into the map: use it only with lock_ held and not after the entry is erased.
  for (auto& entry : members_) {
    if (entry.second.userId == user_id && pass(entry.second)) {
      return &entry.second;
    }
  }
  return nullptr;
}

bool ClassroomMemberManager::SlotTaken(int slot) const {
  // Negative or too large numbers count as not taken, so callers may pass a member's slot
  // unchecked.
  return slot >= 0 && slot < static_cast<int>(video_slots_.size()) && video_slots_[slot] == 1;
}

bool ClassroomMemberManager::PlaceWasFreed(const ClassMemberInfo& member) const {
  // Not simply the opposite of SlotTaken: a slot of -1 gives false in both, while a slot of 2 with
  // video_slots_[2] at 0 gives true here.
  return member.videoSlot >= 0 && member.videoSlot < kVideoSlotCount &&
         !SlotTaken(member.videoSlot);
}

void ClassroomMemberManager::NotifyVideoStatus(const ClassMemberInfo& member) {
  // Callers hold lock_, so a slow observer holds up other threads that use the members.
  observers_->video->Notify(member);
}
