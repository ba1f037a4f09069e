/*
 * Starts the chat side for the signed-in account and routes requests from chat widgets to the rest
 * of the program. Init prepares the user context and registers one listener there; the listener's
 * callbacks land in the On... methods, which build the record the receiver expects and pass it to
 * a hook or, for a student's page, to a signal. Hooks are checked at the moment of each request,
 * so they may be filled after Init.
 */
#include "im/model/im_controller.h"

#include "foundation/string_util.h"
#include "im/model/chat_controller.h"
#include "im/model/session_controller.h"
#include "im/service/manager/msg_filter_manager.h"
#include "login/login_account_info.h"
#include "shell/navigation/transfer_station.h"

namespace {

constexpr char kStudentInfoPath[] = "/v3/scholar/stu-info/";
constexpr char kPeerInfoPath[] = "/im/peer-info/";
constexpr char kProductFolder[] = "Vexalore";
constexpr char kCallSource[] = "pc_chat";
constexpr int kOptionHomepage = 2;
constexpr int kPageStudents = 1;
constexpr int kSubPageStudentDetail = 1;

}  // namespace

ImController* ImController::GetInstance() {
  static ImController instance;
  return &instance;
}

// Replaces the whole set: a member left empty in the new hooks clears the earlier one.
void ImController::SetHooks(const ImControllerHooks& hooks) { hooks_ = hooks; }

void ImController::Init() {
  const std::string accid = GetLoginAccountInfo().GetAccid();
  MsgFilterManager::GetInstance()->AddFilterAccount(accid);
  // The returned pointers are not used; the calls make sure both controllers exist before the
  // context is started.
  ChatController::GetInstance();
  SessionController::GetInstance();
  ImUserContext* context = ImUserContext::GetInstance();
  // Everything down to the listening check runs at each sign-in, so the context is initialized for
  // the account signed in now.
  context->SetApiPaths(kStudentInfoPath, kPeerInfoPath);
  context->Init(GetLoginAccountInfo().GetAccid(), kProductFolder);
  // A later sign-in builds a new main window, which starts the IM side again;
  // a second listener would start every call twice.
  if (listening_) {
    return;
  }
  listening_ = true;
  ImUserListener listener;
  // Weak callbacks do nothing once this object is gone, so the context may keep the listener
  // without owning the controller.
  listener.OnStartCall = ToWeakCallback(
      [this](const MemberInfo& peer, bool audition) { OnStartCall(peer, audition); });
  listener.OnShowDetail =
      ToWeakCallback([this](const MenuOptionInfo& option) { OnShowDetail(option); });
  listener.OnShowStudent = ToWeakCallback(
      [this](int64_t user_id, const std::u16string& name) { OnShowStudent(user_id, name); });
  context->AddListener(listener);
}

void ImController::OnStartCall(const MemberInfo& peer, bool audition) {
  // A trial-lesson request ends at the guide and never starts a call, even when the guide's hook
  // is empty.
  if (audition) {
    MyStudentInfo student;
    student.parentId = std::to_string(peer.GetUserId());
    student.parentName = peer.GetShownName();
    student.remarkName = peer.GetRemarkName();
    student.accid = peer.GetAccid();
    student.portraitUrl = peer.GetPortraitUrl();
    if (hooks_.show_trial_guide) {
      hooks_.show_trial_guide(student);
    }
    return;
  }
  One2OneCallInfo call;
  call.calleeId = peer.GetUserId();
  // The call record takes the name as UTF-8, unlike the student record above, which keeps it in
  // UTF-16.
  call.peerName = UTF16ToUTF8(peer.GetShownName());
  call.peerAccid = peer.GetAccid();
  call.peerLogoUrl = peer.GetPortraitUrl();
  call.launchFrom = kCallSource;
  if (hooks_.start_call) {
    hooks_.start_call(call);
  }
}

void ImController::OnShowDetail(const MenuOptionInfo& option) {
  // Any other menu option is ignored without a message.
  if (option.option == kOptionHomepage && hooks_.show_student_homepage) {
    hooks_.show_student_homepage(option.user_id, option.accid);
  }
}

void ImController::OnShowStudent(int64_t user_id, const std::u16string& name) {
  // The page keeps the record after this returns, so it gets a copy it owns.
  auto* student = new MyStudentInfo();
  // The numeric id travels as decimal text, so 42 becomes "42"; fields not set here keep their
  // defaults.
  student->parentId = std::to_string(user_id);
  student->parentName = name;
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageStudents, kSubPageStudentDetail,
                                                          student);
}
