/*
 * Builds the friend-request list, a single row of it, and the add-friend and remark windows, most
 * of them both filled and empty. The list pages silence the global request sender, load, and then
 * deliver the result themselves through the slot that ends a query. Ages are counted from a fixed
 * clock, so the time texts do not change from run to run.
 */
#include <QLineEdit>
#include <QTextEdit>

#include "gallery.h"
#include "my_student/ui/add_friend_form.h"
#include "my_student/ui/friend_apply_item_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

// The current time for these pages, in seconds. It is both the server time given to the lists and
// the base of the application times.
constexpr int64_t kGalleryNow = 1709254800;

NewFriendsInfo GalleryApplication(const char* user_id, const char16_t* name,
                                  const char16_t* greeting, const char* status, int age_days) {
  NewFriendsInfo info;
  info.userId = user_id;
  info.name = name;
  info.remark = greeting;
  info.status = status;
  // Converts an age in days to a time before the fixed clock: 9 days is 777600 seconds earlier.
  info.gmtModify = kGalleryNow - age_days * 86400;
  return info;
}

// The rows mix three statuses and ages from 1 to 12 days. The first one must stay "applying",
// since the single-row page takes it to show a request still open.
NewFriendsInfoVec GalleryApplications() {
  return {GalleryApplication("2001", u"林小雨", u"王老师好，我是初二(3)班的林小雨", "applying", 1),
          GalleryApplication("2002", u"赵明", u"老师您好，想请您帮我补补数学", "normal", 3),
          GalleryApplication("2003", u"陈思琪", u"老师好！", "applying", 9),
          GalleryApplication("2004", u"周子航", u"上次试听课很有收获，想继续跟您学习物理", "delete",
                             12)};
}

QWidget* MakeFriendApplyList() {
  // The sender is global, so it is silenced before the list is created and cleared again before
  // returning. Load can then issue its request without an answer arriving that would compete with
  // the rows delivered below.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  auto* list = new FriendApplyListFormEx(
      nullptr, [](const FriendApplyListFormEx::TimeCallback& done) { done(kGalleryNow); });
  list->SlotUpdateServerTime(kGalleryNow);
  list->Load(1, 10);
  list->SlotGetFriendsListEnd(0, u"", GalleryApplications());
  SetApiRequestSender({});
  return list;
}

QWidget* MakeFriendApplyListEmpty() {
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  auto* list = new FriendApplyListFormEx(
      nullptr, [](const FriendApplyListFormEx::TimeCallback& done) { done(kGalleryNow); });
  list->Load(1, 10);
  // Code 0 with no rows is a successful but empty result, so this shows the empty list and not an
  // error.
  list->SlotGetFriendsListEnd(0, u"", {});
  SetApiRequestSender({});
  return list;
}

QWidget* MakeFriendApplyRow() {
  auto* row = new FriendApplyItemFormEx;
  row->SetInfo(GalleryApplications()[0]);
  return row;
}

QWidget* MakeAddFriend() {
  auto* window = new AddFriendForm;
  window->InitWindow();
  window->TextEdit()->setPlainText(QString::fromUtf8("林小雨你好，我是王老师，加个好友方便课后答疑"));
  return window;
}

QWidget* MakeAddFriendEmpty() {
  auto* window = new AddFriendForm;
  window->InitWindow();
  return window;
}

QWidget* MakeRemarkName() {
  // The second argument is the remark already given to the student; the empty page passes none.
  // The student's own name is set separately in both.
  auto* window = new RemarkNameFormEx("2001", u"小雨");
  window->SetStudentName(u"林小雨");
  return window;
}

QWidget* MakeRemarkNameEmpty() {
  auto* window = new RemarkNameFormEx("2002", u"");
  window->SetStudentName(u"赵明");
  return window;
}

const bool kRegistered = RegisterGalleryPage("friend_apply_list", &MakeFriendApplyList) &&
                         RegisterGalleryPage("friend_apply_list_empty", &MakeFriendApplyListEmpty) &&
                         RegisterGalleryPage("friend_apply_row", &MakeFriendApplyRow) &&
                         RegisterGalleryPage("add_friend", &MakeAddFriend) &&
                         RegisterGalleryPage("add_friend_empty", &MakeAddFriendEmpty) &&
                         RegisterGalleryPage("remark_name", &MakeRemarkName) &&
                         RegisterGalleryPage("remark_name_empty", &MakeRemarkNameEmpty);

}  // namespace
