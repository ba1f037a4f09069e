#pragma once

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "im/model/user_cache_access.h"
#include "ui_kit/s_toast.h"

// A user cache whose answers the test gives, in the order it chooses.
class ContentUserCache : public UserCacheAccess {
public:
  // The previous cache is kept so that the destructor can put it back. Overlapping instances must
  // therefore be destroyed in reverse order.
  ContentUserCache() : installed_(UserCacheAccess::Get()) { UserCacheAccess::Install(this); }
  ~ContentUserCache() override { UserCacheAccess::Install(installed_); }

  void GetUserInfo(const std::string& accid,
                   const std::function<void(const MemberInfo&)>& answer) override {
    questions.emplace_back(accid, answer);
  }
  void UpdateMuteList(const std::string&, bool) override {}
  void UpdateBlackList(const std::string&, bool) override {}
  void QueryMuteAndBlackLists() override {}

  // Answers the index-th question with a member of that account and name.
  void Answer(size_t index, const std::u16string& name, const std::u16string& remark = u"",
              int64_t user_id = 0) {
    MemberInfo member;
    // The index counts from zero over the questions since this cache was made, and at() throws
    // when there is no such question. Answered questions stay in the list, so later indexes do not
    // shift.
    member.SetAccid(questions.at(index).first);
    member.SetName(name);
    member.remark_name = remark;
    member.SetUserId(user_id);
    questions.at(index).second(member);
  }

  std::vector<std::pair<std::string, std::function<void(const MemberInfo&)>>> questions;

private:
  UserCacheAccess* installed_;
};

// The process toast, watched: what it shows and for how long.
class ToastWatch {
public:
  static constexpr char kNothing[] = "(no toast)";

  // One toast serves the whole process, so an earlier text would remain. The marker tells "nothing
  // shown" from an old message.
  ToastWatch() { Label()->setText(QString::fromLatin1(kNothing)); }
  ~ToastWatch() {
    SToast* toast = SToast::GetInstance();
    // A timer or fade left running would reach into the next test.
    toast->DisplayTimer().stop();
    toast->OpacityAnimation().stop();
    toast->hide();
  }

  QString Text() const { return Label()->text(); }
  int Seconds() const { return SToast::GetInstance()->DisplayTimer().interval() / 1000; }

private:
  static QLabel* Label() { return SToast::GetInstance()->MessageLabel(); }
};

inline void PressMouse(QWidget* widget, Qt::MouseButton button) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button, button, Qt::NoModifier);
  // sendEvent returns after the widget has handled the press. No release follows.
  QApplication::sendEvent(widget, &press);
}
