#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/scoped_removers.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class QFrame;

// The member pop-up of a team chat: one row per member, a bar that hands the
// members to the add-members dialog (hidden) and a bar with which the teacher
// leaves the team, or dismisses it when she owns it, after a confirmation. It
// hides itself when it loses the focus.
class MemberListForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using AddMemberCallback =
      std::function<void(std::string team_id, std::vector<std::string> accounts)>;

  MemberListForm(const std::string& team_id, QWidget* parent = nullptr);

  void SetAddMemberCallback(AddMemberCallback callback);

  const std::vector<std::string>& GetMembers() const { return members_; }
  FlowLayout* RowLayout() const { return row_layout_; }
  QFrame* AddMemberBar() const { return add_bar_; }
  QFrame* QuitBar() const { return quit_bar_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildLayout();
  QFrame* MakeBar(int height);
  void OnTeamMembers(const std::string& team_id, const std::vector<std::string>& accounts);
  void OnAddMemberReleased();
  void OnQuitReleased();

  FlowLayout* row_layout_ = nullptr;
  QFrame* add_bar_ = nullptr;
  QFrame* quit_bar_ = nullptr;
  std::string team_id_;
  std::vector<std::string> members_;
  AddMemberCallback add_member_callback_;
  ScopedRemovers registrations_;
};
