/*
 * Runs the pop-up from the team's member query to the actions on its two bars. The constructor
 * builds the layout, registers the member observer and then queries the team; notices reach
 * OnTeamMembers, which rebuilds the rows and keeps the accounts in members_. The bars are plain
 * frames without a click signal, so eventFilter turns a mouse release on them into the add or quit
 * action. Adding hands the team id and members_ to the callback, while quitting asks first and
 * then leaves or dismisses the team.
 */
#include "im/ui/team/member_list_form.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/chat_controller.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/ui/team/member_item_form.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/pop_up_focus.h"
#include "ui_kit/style_refresh.h"

namespace {

// The width is the bars' 196 pixels plus the main layout's margins of 2 on the left and right.
const QSize kPopUpSize(200, 577);
constexpr int kBarWidth = 196;
constexpr int kAddBarHeight = 45;
constexpr int kMemberAreaHeight = 492;
constexpr int kQuitBarHeight = 40;
constexpr double kShadowOpacity = 0.5;

}  // namespace

MemberListForm::MemberListForm(const std::string& team_id, QWidget* parent)
    : QWidget(parent), team_id_(team_id) {
  setFixedSize(kPopUpSize);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
  BuildLayout();
  ApplyShadowEffect(GetBlueShadowEffectSmall(kShadowOpacity), this);
  // While hidden, the bar takes no room in the layout and gets no mouse release, so the add action
  // can't start until the bar is shown through AddMemberBar().
  add_bar_->hide();

  MemberObserver observer;
  observer.OnTeamMembers =
      ToWeakCallback([this](const std::string& team, const std::vector<std::string>& accounts) {
        OnTeamMembers(team, accounts);
      });
  // Registration comes before the query, so a reply delivered from within the query is not missed.
  registrations_ += MessageViewController::GetInstance()->RegisterMemberObserver(observer);
  SessionController::GetInstance()->QueryTeamMembers(team_id_);
}

QFrame* MemberListForm::MakeBar(int height) {
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("fr_3"));
  bar->setFixedSize(kBarWidth, height);
  bar->setCursor(Qt::PointingHandCursor);
  // The pop-up acts on the release of a press on a bar.
  bar->installEventFilter(this);
  return bar;
}

void MemberListForm::BuildLayout() {
  add_bar_ = MakeBar(kAddBarHeight);
  auto* add_icon = new QLabel(add_bar_);
  add_icon->setObjectName(QStringLiteral("lb_add_team_member_701"));
  add_icon->setFixedSize(20, 20);
  auto* add_text = new QLabel(QStringLiteral("添加成员"), add_bar_);
  add_text->setObjectName(QStringLiteral("lb_text_701"));
  auto* add_layout = new QHBoxLayout(add_bar_);
  add_layout->setSpacing(11);
  add_layout->setContentsMargins(25, 0, 0, 0);
  add_layout->addWidget(add_icon);
  add_layout->addWidget(add_text);
  add_layout->addStretch();

  auto* member_area = new QFrame(this);
  member_area->setObjectName(QStringLiteral("fr_3"));
  member_area->setFixedSize(kBarWidth, kMemberAreaHeight);
  auto* scroll_area = new QScrollArea(member_area);
  scroll_area->setFrameShape(QFrame::NoFrame);
  scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content widget follows the viewport's width, so the rows need only vertical scrolling.
  scroll_area->setWidgetResizable(true);
  scroll_area->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget(scroll_area);
  content->setFocusPolicy(Qt::NoFocus);
  SetObjectNameAndRefresh(content, QStringLiteral("wid_5"));
  row_layout_ = new FlowLayout(content, 0, 0, 0);
  scroll_area->setWidget(content);
  auto* area_layout = new QVBoxLayout(member_area);
  area_layout->setSpacing(0);
  area_layout->setContentsMargins(0, 0, 0, 0);
  area_layout->addWidget(scroll_area);

  quit_bar_ = MakeBar(kQuitBarHeight);
  auto* quit_text = new QLabel(QStringLiteral("退出群聊"), quit_bar_);
  quit_text->setObjectName(QStringLiteral("lb_text_im_701"));
  auto* quit_layout = new QHBoxLayout(quit_bar_);
  quit_layout->setSpacing(0);
  quit_layout->setContentsMargins(0, 0, 0, 0);
  quit_layout->addStretch();
  quit_layout->addWidget(quit_text);
  quit_layout->addStretch();

  // Made without a parent, because addLayout below hands it to outer_layout, the layout installed
  // on the form.
  auto* main_layout = new QVBoxLayout();
  main_layout->setSpacing(1);
  main_layout->setContentsMargins(2, 2, 2, 2);
  main_layout->addWidget(add_bar_);
  main_layout->addWidget(member_area);
  main_layout->addWidget(quit_bar_);
  auto* outer_layout = new QVBoxLayout(this);
  outer_layout->setSpacing(0);
  outer_layout->setContentsMargins(0, 0, 0, 0);
  outer_layout->addLayout(main_layout);
}

void MemberListForm::SetAddMemberCallback(AddMemberCallback callback) {
  add_member_callback_ = std::move(callback);
}

void MemberListForm::OnTeamMembers(const std::string& team_id,
                                   const std::vector<std::string>& accounts) {
  // The observer is not registered for one team, so notices for other teams arrive here too and
  // must leave the rows alone.
  if (team_id != team_id_) {
    return;
  }
  members_ = accounts;
  // takeAt only detaches the layout item, so the row widget and the item are deleted separately.
  // It returns null on an empty layout, which ends the loop. Clearing first means that a repeated
  // notice doesn't double the rows.
  while (QLayoutItem* item = row_layout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const std::string& accid : members_) {
    auto* row = new MemberItemForm(accid, this);
    row->SetMode(MemberItemForm::kModePlain);
    // Adding the row also moves it from the form to the layout's content widget, which then owns
    // it.
    row_layout_->addWidget(row);
  }
}

bool MemberListForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == add_bar_) {
      OnAddMemberReleased();
    } else if (watched == quit_bar_) {
      OnQuitReleased();
    }
  }
  // The release is only observed; the base result is returned so that normal handling goes on.
  return QWidget::eventFilter(watched, event);
}

void MemberListForm::OnAddMemberReleased() {
  hide();
  if (add_member_callback_) {
    // The callback takes both arguments by value, so a later member notice doesn't alter what the
    // receiver holds.
    add_member_callback_(team_id_, members_);
  }
}

void MemberListForm::OnQuitReleased() {
  // Ownership is read once, before the question, so the text shown and the action taken agree even
  // if the session info changes while the box is open.
  const bool owner = MessageModuler::GetInstance()->GetSessionInfo(team_id_).created_by_me;
  const std::string team_id = team_id_;
  ShowMsgBox(owner ? u"确定要解散群聊吗？" : u"确定要离开群聊吗？",
             ToWeakCallback([owner, team_id](int answer) {
               if (answer != kMsgBoxOk) {
                 return;
               }
               if (owner) {
                 ChatController::GetInstance()->DismissTeam(team_id);
               } else {
                 ChatController::GetInstance()->LeaveTeam(team_id);
               }
             }),
             u"提示", u"确定", u"取消", false, false);
}

void MemberListForm::focusOutEvent(QFocusEvent* event) {
  close();
  QWidget::focusOutEvent(event);
}

void MemberListForm::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass doesn't paint its style sheet background by itself; drawing PE_Widget does
  // it.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}

void MemberListForm::showEvent(QShowEvent* event) {
  // Only a widget that has the focus can lose it, and focusOutEvent relies on that to close the
  // pop-up.
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}
