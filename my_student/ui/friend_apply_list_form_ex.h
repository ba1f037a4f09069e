#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/new_friends_info.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class LoadingPage;
class QLabel;
class QScrollArea;

// The new-friends drop-down: the students' applications in the service's
// order under a last-week header, with a second header before the first
// application older than a week. It loads the next page when scrolled to the
// bottom, accepts an application from its row, then reports and closes. It
// closes like a drop-down when it loses the focus.
class FriendApplyListFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char kFrameStyle[] =
      "QFrame#fr_friends_main{background-image:url(res/images/image_friends/new_friend_frame.png);}";
  static constexpr int64_t kSecondsPerDay = 86400;
  static constexpr int64_t kRecentDays = 7;

  using TimeCallback = std::function<void(int64_t)>;
  // Answers with the service's clock in Unix seconds, at once or later on any thread.
  using ServerClock = std::function<void(const TimeCallback&)>;

  // clock: the service's clock; ServerTimeManager's when empty.
  explicit FriendApplyListFormEx(QWidget* parent = nullptr, ServerClock clock = {});

  // Ignored while a page is under way or the list is finished.
  void Load(int page, int page_size);

  // True when an application changed this long before now belongs under the older header.
  static bool IsOlderThanAWeek(int64_t server_time, int64_t gmt_modify);

  int Page() const { return page_; }
  bool IsBusy() const { return busy_; }
  QLabel* TipsLabel() const { return lb_tips_; }
  QLabel* RecentHeader() const { return almost_week_; }
  QLabel* OlderHeader() const { return before_week_; }
  FlowLayout* Rows() const { return flow_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }
  LoadingPage* Loading() const { return loading_; }

signals:
  void SignalUpdateServerTime(qint64 time);
  void SignalRefreshUnread();

public slots:
  void SlotGetFriendsListEnd(int code, std::u16string msg, const NewFriendsInfoVec& list);
  void SlotOnScrollChanged(int value);
  void SlotAcceptApplyEnd(int code, std::u16string msg);
  void SlotRejectApplyEnd(int code, std::u16string msg);
  void SlotAcceptApply(std::string user_id);
  void SlotRejectApply(std::string user_id);
  void SlotUpdateServerTime(qint64 time);

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildForm();
  void RequestPage();
  void ClearRows();
  void AddRows(const NewFriendsInfoVec& list);

  QLabel* lb_tips_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QWidget* wid_friends_ = nullptr;
  FlowLayout* flow_ = nullptr;
  QLabel* almost_week_ = nullptr;
  QLabel* before_week_ = nullptr;
  LoadingPage* loading_ = nullptr;
  int page_ = 1;
  int page_size_ = 10;
  bool busy_ = false;
  int64_t server_time_ = 0;
};
