#pragma once

#include <QWidget>
#include <string>

#include "foundation/records/new_friends_info.h"

class CustomHeadFormEx;
class QLabel;
class QPushButton;

// One application in the new-friends drop-down: the applicant's portrait,
// name and greeting, and an accept button while it waits or its state once
// settled. The row never changes state itself; the list asks the service.
class FriendApplyItemFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr char16_t kHeadMask[] = u"res/images/image_head/head_mask_30.png";

  explicit FriendApplyItemFormEx(QWidget* parent = nullptr);

  void SetInfo(const NewFriendsInfo& info);

  const NewFriendsInfo& Info() const { return info_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* CommentLabel() const { return lb_comment_; }
  QPushButton* AcceptButton() const { return btn_accept_; }
  QLabel* AcceptedLabel() const { return lb_accepted_; }
  QLabel* RejectedLabel() const { return lb_reject_; }
  CustomHeadFormEx* Head() const { return head_; }

signals:
  void SignalAcceptApply(std::string user_id);
  void SignalRejectApply(std::string user_id);

public slots:
  void SlotOnAcceptClicked();
  void SlotOnRejectClicked();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  NewFriendsInfo info_;
  CustomHeadFormEx* head_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_comment_ = nullptr;
  QPushButton* btn_accept_ = nullptr;
  QLabel* lb_accepted_ = nullptr;
  QLabel* lb_reject_ = nullptr;
};
