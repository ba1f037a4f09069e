#include "im/ui/team/add_members_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "im/model/chat_controller.h"
#include "im/ui/session/row_background.h"
#include "im/ui/team/member_item_form.h"
#include "ui_kit/widget_factory.h"

namespace {

const QSize kDialogSize(480, 600);
constexpr int kAddMembersTitleHeight = 40;
constexpr int kAddMemberRowHeight = 40;
const QSize kAddMembersFormExButtonSize(65, 33);

QLabel* ColumnHeading(const QString& text, QWidget* parent, QVBoxLayout* column) {
  auto* label = MakeLabel(QStringLiteral("lb_white_text"), parent, QSize(), text);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(20, 15, -1, 15);
  row->addWidget(label);
  column->addLayout(row);
  return label;
}

QListWidget* MemberList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setFrameShape(QFrame::NoFrame);
  return list;
}

}  // namespace

AddMembersFormEx::AddMembersFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AddMembersForm"));
  setFixedSize(kDialogSize);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  SetRowBackground(this, Qt::white);
  BuildLayout();
  connect(close_button_, &QPushButton::clicked, this, &AddMembersFormEx::SlotClose);
  connect(cancel_button_, &QPushButton::clicked, this, &AddMembersFormEx::SlotClose);
  connect(add_button_, &QPushButton::clicked, this, &AddMembersFormEx::SlotAdd);
}

void AddMembersFormEx::BuildLayout() {
  TitleBar title = MakeTitleBar(this, QSize(0, kAddMembersTitleHeight), QMargins(20, 0, 15, 0), -1);
  title.row->addWidget(MakeLabel(QStringLiteral("lb_text_6"), title.bar, QSize(),
                                 QObject::tr("ADD_MEMBERS_LB_TITLE")));
  title.row->addStretch();
  close_button_ = MakeButton(QStringLiteral("btn_close_type_1"), title.bar, QSize(18, 18));
  title.row->addWidget(close_button_);

  auto* left = new QVBoxLayout();
  left->setSpacing(0);
  left->setContentsMargins(-1, 0, -1, -1);
  ColumnHeading(QObject::tr("ADD_MEMBERS_LB_SELECT_MEM"), this, left);
  candidates_ = MemberList(this);
  left->addWidget(candidates_);

  auto* split = MakeLabel(QStringLiteral("lb_seprator_4"), this,
                          QSize(1, kDialogSize.height() - kAddMembersTitleHeight));

  auto* right = new QVBoxLayout();
  right->setSpacing(0);
  right->setContentsMargins(-1, 0, -1, -1);
  ColumnHeading(QObject::tr("ADD_MEMBERS_LB_ALREADY_SELECT_MEM"), this, right);
  picks_ = MemberList(this);
  right->addWidget(picks_);
  cancel_button_ = MakeButton(QStringLiteral("btn_light_style2"), this, kAddMembersFormExButtonSize,
                              QObject::tr("COMMON_CANCEL"));
  add_button_ =
      MakeButton(QStringLiteral("btn_101"), this, kAddMembersFormExButtonSize, QObject::tr("ADD_MEMBERS_BTN_ADD"));
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(15);
  buttons->setContentsMargins(-1, -1, 24, 20);
  buttons->addStretch();
  buttons->addWidget(cancel_button_);
  buttons->addWidget(add_button_);
  right->addLayout(buttons);

  auto* body = new QHBoxLayout();
  body->addLayout(left);
  body->addWidget(split);
  body->addLayout(right);
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->addWidget(title.bar);
  main_layout->addLayout(body);
}

void AddMembersFormEx::AppendRow(QListWidget* list, MemberItemForm* row) {
  auto* item = new QListWidgetItem(list);
  item->setSizeHint(QSize(0, kAddMemberRowHeight));
  list->setItemWidget(item, row);
}

MemberItemForm* AddMembersFormEx::RowOf(QListWidget* list, int index) {
  return qobject_cast<MemberItemForm*>(list->itemWidget(list->item(index)));
}

void AddMembersFormEx::RemoveRow(QListWidget* list, int index) {
  MemberItemForm* row = RowOf(list, index);
  // Out of the list before the row goes: a pick's end unchecks its candidate,
  // which asks to remove that pick again.
  delete list->takeItem(index);
  delete row;
}

void AddMembersFormEx::ClearLists() {
  // The rows go at once, so that none of them acts on the next opening's rows.
  while (picks_->count() > 0) {
    RemoveRow(picks_, 0);
  }
  while (candidates_->count() > 0) {
    RemoveRow(candidates_, 0);
  }
}

void AddMembersFormEx::AddContacts(const std::vector<std::string>& accounts) {
  for (const std::string& accid : accounts) {
    AddContact(accid);
  }
}

void AddMembersFormEx::AddContact(const std::string& accid) {
  auto* row = new MemberItemForm(accid, this);
  row->SetMode(MemberItemForm::kModeCheckBox);
  connect(row, &MemberItemForm::SignalSetSelected, this, &AddMembersFormEx::SlotSetSelected);
  AppendRow(candidates_, row);
}

void AddMembersFormEx::SlotSetSelected(bool selected, MemberItemForm* row) {
  if (!selected) {
    SlotDeleteItem(row);
    return;
  }
  MemberItemForm* pick = row->Clone();
  AppendRow(picks_, pick);
  connect(pick, &MemberItemForm::SignalDeleteItem, this, &AddMembersFormEx::SlotDeleteItem);
  pick->SetMode(MemberItemForm::kModeDelete);
}

void AddMembersFormEx::SlotDeleteItem(MemberItemForm* row) {
  const std::string accid = row->GetAccid();
  for (int i = 0; i < picks_->count(); ++i) {
    MemberItemForm* pick = RowOf(picks_, i);
    if (pick != nullptr && pick->GetAccid() == accid) {
      RemoveRow(picks_, i);
      return;
    }
  }
}

void AddMembersFormEx::SlotAdd() {
  hide();
  std::vector<std::string> accounts;
  for (int i = 0; i < picks_->count(); ++i) {
    if (MemberItemForm* pick = RowOf(picks_, i)) {
      accounts.push_back(pick->GetAccid());
    }
  }
  if (!accounts.empty()) {
    ChatController::GetInstance()->InviteTeamMembers(team_id_, accounts);
  }
}

void AddMembersFormEx::SlotClose() { hide(); }
