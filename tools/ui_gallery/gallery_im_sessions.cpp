/*
 * Builds the session list, the team member list and the add-members dialog from the same demo
 * accounts, one page each. Every maker starts with AnswerLikeTheService, so names and the muted
 * account are known before a form is created. Data then reaches the forms by direct calls or
 * through MessageViewController, whose notifications are sent only after the form exists to
 * receive them.
 */
#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>

#include "gallery.h"
#include "gallery_im_peers.h"
#include "im/model/message_view_controller.h"
#include "im/service/manager/user_cache.h"
#include "im/ui/session/session_item_form.h"
#include "im/ui/session/session_list_form.h"
#include "im/ui/team/add_members_form_ex.h"
#include "im/ui/team/member_item_form.h"
#include "im/ui/team/member_list_form.h"

namespace {

// 赵明 is muted.
void AnswerLikeTheService() {
  AnswerDemoPeersAtOnce();
  // The initialiser of this static runs once per process, so the mute signal is emitted for the
  // first page built and not again, while the peer setup above is repeated on each call.
  static const bool kMuted = [] {
    emit UserCache::GetInstance()->SignalAfterQueryMuteList({"stu_zhao"});
    return true;
  }();
  (void)kMuted;
}

BaseSessionInfo Session(const char* accid, int minutes_ago, int unread, const char16_t* summary,
                        bool pinned = false) {
  BaseSessionInfo session;
  session.session_id = accid;
  // Counts back from the current time: 30 minutes is 1,800,000 ms. The LL suffix makes the product
  // 64-bit; a 32-bit int would overflow beyond 35,791 minutes.
  session.last_message_time = QDateTime::currentMSecsSinceEpoch() - minutes_ago * 60000LL;
  session.unread_count = unread;
  session.last_message_summary = summary;
  session.pinned = pinned;
  return session;
}

QWidget* MakeSessionList() {
  AnswerLikeTheService();
  auto* list = new SessionListForm();
  list->resize(280, 480);
  list->AddSessions({
      Session("stu_lin", 3, 2, u"老师，作业写完了", true),
      Session("stu_zhao", 30, 3, u"明天几点上课？"),
      Session("stu_wang", 90, 150, u"[图片消息]"),
      Session("stu_chen", 60 * 26, 0, u"谢谢老师"),
      Session("stu_liu", 60 * 24 * 9, 0, u"孩子这周请假一次"),
  });
  // Sets the on-top state on every row, true for "stu_lin" alone, in step with the pinned flag in
  // that session's record.
  for (SessionItemForm* row : list->Rows()) {
    row->SetOnTop(row->GetSessionId() == "stu_lin");
  }
  list->SelectSession("stu_chen");
  // 155 is the sum of the unread counts above, 2 + 3 + 150, and has to change with them.
  MessageViewController::GetInstance()->NotifyUnreadCount(155);
  return list;
}

QWidget* MakeMemberList() {
  AnswerLikeTheService();
  auto* list = new MemberListForm("team_gallery");
  // The team id is the same one the form was built with, which ties this notification to it.
  MessageViewController::GetInstance()->NotifyTeamMembers(
      "team_gallery", {"tch_li", "stu_lin", "stu_zhao", "stu_wang", "stu_chen"});
  return list;
}

QWidget* MakeAddMembers() {
  AnswerLikeTheService();
  auto* dialog = new AddMembersFormEx();
  dialog->SetTeamId("team_gallery");
  dialog->AddContacts({"stu_lin", "stu_zhao", "stu_wang", "stu_chen", "stu_liu"});
  // Rows count from 0, so these are the second and fourth candidates. Both must hold a
  // MemberItemForm, because the cast gives null for any other widget.
  for (int row : {1, 3}) {
    auto* candidate = qobject_cast<MemberItemForm*>(
        dialog->Candidates()->itemWidget(dialog->Candidates()->item(row)));
    candidate->CheckBox()->setChecked(true);
  }
  return dialog;
}

const bool kSessionList = RegisterGalleryPage("im_session_list", &MakeSessionList);
const bool kMemberList = RegisterGalleryPage("im_team_member_list", &MakeMemberList);
const bool kAddMembers = RegisterGalleryPage("im_add_members", &MakeAddMembers);

}  // namespace
