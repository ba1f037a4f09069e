#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"

class MemberItemForm;
class QListWidget;
class QPushButton;

// The dialog in which the teacher picks people to invite into a team: the
// candidates on the left with a check box each, the picks on the right with a
// delete button each, and one invitation for all picks.
class AddMembersFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit AddMembersFormEx(QWidget* parent = nullptr);

  void ClearLists();
  void SetTeamId(const std::string& team_id) { team_id_ = team_id; }
  void AddContacts(const std::vector<std::string>& accounts);
  void AddContact(const std::string& accid);

  QListWidget* Candidates() const { return candidates_; }
  QListWidget* Picks() const { return picks_; }
  QPushButton* AddButton() const { return add_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QPushButton* CloseButton() const { return close_button_; }

public slots:
  void SlotClose();
  void SlotAdd();
  void SlotDeleteItem(MemberItemForm* row);
  void SlotSetSelected(bool selected, MemberItemForm* row);

private:
  void BuildLayout();
  static void AppendRow(QListWidget* list, MemberItemForm* row);
  static MemberItemForm* RowOf(QListWidget* list, int index);
  static void RemoveRow(QListWidget* list, int index);

  QListWidget* candidates_ = nullptr;
  QListWidget* picks_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* add_button_ = nullptr;
  std::string team_id_;
};
