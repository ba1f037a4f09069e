#include "im/ui/session/session_item_form.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "im/model/chat_controller.h"
#include "im/model/im_user_context.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/service/manager/session_util.h"
#include "im/service/manager/user_cache.h"
#include "im/ui/menu/my_menu.h"
#include "im/ui/session/row_background.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_placement.h"

namespace {

constexpr int kRowWidth = 280;
constexpr int kRowHeight = 80;
constexpr int kSessionItemFormHeadSize = 56;
constexpr int kNameElideWidth = 105;
constexpr int kNameMaxWidth = 150;
constexpr int kSummaryElideWidth = 90;
constexpr int kBadgeCap = 99;
constexpr int kClickedHistoryCap = 20;
constexpr int kFirstClickHistory = 5;
constexpr int kSessionMenuWidth = 130;
constexpr int kShowHomepage = 2;
const QRect kBadgeRect(250, 15, 14, 14);
const QRect kSilenceRect(250, 15, 12, 14);

const char kHoverColor[] = "#f0f6fa";
const char kTopColor[] = "#f5f5f5";
const char kPlainColor[] = "#ffffff";

constexpr char16_t kSessionItemFormHeadMask[] = u"res/images/image_head/head_mask_30.png";
constexpr char16_t kHeadShadow[] = u"res/images/image_head/head_shadow.png";
constexpr char16_t kTeamHead[] = u"res/images/image_message/team_head.png";

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

QLabel* PlainLabel(const char* object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(object_name));
  // Names and summaries come from peers: never rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void ShowElided(QLabel* label, const std::u16string& text, int width) {
  label->setText(Q(text));
  ElideLabelText(label, width);
}

}  // namespace

SessionItemForm::SessionItemForm(const BaseSessionInfo& session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  created_time_ms_ = QDateTime::currentSecsSinceEpoch() * 1000;
  shown_time_ms_ = created_time_ms_;
  BuildLayout();
  SetRowBackground(this, Qt::white);
  setFixedSize(kRowWidth, kRowHeight);
  CreateHead();
  connect(this, &QWidget::customContextMenuRequested, this, &SessionItemForm::SlotOpenContextMenu);
  badge_ = new QLabel(this);
  badge_->setObjectName(QStringLiteral("lb_unread_icon_701"));
  badge_->setAlignment(Qt::AlignCenter);
  badge_->setGeometry(kBadgeRect);
  badge_->setFixedSize(kBadgeRect.size());
  SetUnreadCount(session_.unread_count);
  RequestDisplayData();
}

SessionItemForm::~SessionItemForm() { delete menu_; }

void SessionItemForm::BuildLayout() {
  name_ = PlainLabel("lb_text_501", this);
  name_->setText(QStringLiteral("--"));
  name_->setMinimumWidth(kNameElideWidth);
  name_->setMaximumWidth(kNameMaxWidth);
  status_icon_ = new QLabel(this);
  status_icon_->setFixedSize(12, 12);
  summary_ = PlainLabel("lb_text_im_701", this);
  summary_->setFixedSize(100, 17);
  time_ = PlainLabel("lb_text_im_701", this);

  auto* name_row = new QHBoxLayout();
  name_row->setSpacing(10);
  name_row->addWidget(name_);
  name_row->addWidget(status_icon_);
  name_row->addStretch();
  auto* summary_row = new QHBoxLayout();
  summary_row->setSpacing(0);
  summary_row->setContentsMargins(0, 0, 10, 0);
  summary_row->addWidget(summary_);
  summary_row->addStretch();
  summary_row->addWidget(time_);
  auto* text_layout = new QVBoxLayout();
  text_layout->setSpacing(0);
  text_layout->setContentsMargins(10, 0, 0, 0);
  text_layout->addLayout(name_row);
  text_layout->addLayout(summary_row);

  auto* head_layout = new QVBoxLayout();
  head_layout->setObjectName(QStringLiteral("head_layout"));
  head_layout->setSpacing(0);
  head_layout->setContentsMargins(6, 0, 0, 0);
  auto* row_layout = new QHBoxLayout();
  row_layout->setSpacing(0);
  row_layout->setContentsMargins(16, 0, 10, 0);
  row_layout->addLayout(head_layout);
  row_layout->addLayout(text_layout);

  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->addStretch();
  main_layout->addLayout(row_layout);
  main_layout->addStretch();
}

void SessionItemForm::CreateHead() {
  head_ = new CustomHeadFormEx(kSessionItemFormHeadSize, kSessionItemFormHeadSize, this);
  head_->SetMaskImage(kSessionItemFormHeadMask);
  head_->SetShadowImage(kHeadShadow, -2, -1, -2, -2);
  if (session_.session_type == kSessionTypeTeam && session_.GetPortraitUrl().empty()) {
    head_->SetHeadImage(kTeamHead);
  }
  auto* head_layout = findChild<QVBoxLayout*>(QStringLiteral("head_layout"));
  head_layout->addWidget(head_);
}

void SessionItemForm::RequestDisplayData() {
  const std::string id = session_.GetSessionId();
  if (session_.session_type == kSessionTypeTeam) {
    SessionController::GetInstance()->QueryTeamInfo(id);
  } else {
    UserCache::GetInstance()->GetUserInfo(id, ToWeakCallback([this](const MemberInfo& member) {
                                            session_.name = member.GetName();
                                            session_.portrait_url = member.GetPortraitUrl();
                                            session_.peer_user_id = member.GetUserId();
                                            session_.session_type = kSessionTypeP2P;
                                            ShowName(session_.name);
                                            head_->LoadHeadImage(GetHeadsDir(),
                                                                 session_.portrait_url);
                                          }));
  }
  UserCache::GetInstance()->CheckMuted(
      id, ToWeakCallback([this](const std::string&, bool muted) { SetMuted(muted); }));
}

void SessionItemForm::ShowName(const std::u16string& name) {
  ShowElided(name_, name, kNameElideWidth);
}

void SessionItemForm::UpdateSession(const BaseSessionInfo& session) {
  session_ = session;
  if (session_.session_type == kSessionTypeTeam) {
    ShowName(session_.TeamTitle());
    if (!session_.GetPortraitUrl().empty()) {
      head_->LoadHeadImage(GetHeadsDir(), session_.GetPortraitUrl());
    }
    SessionController::GetInstance()->QueryTeamMembers(session_.GetSessionId());
  } else {
    ShowName(session_.name);
    head_->LoadHeadImage(GetHeadsDir(), session_.GetPortraitUrl());
  }
  SetLastMessage(session_.GetLastMessageSummary(), session_.last_message_time);
  SetUnreadCount(session_.unread_count);
}

void SessionItemForm::SetLastMessage(const std::u16string& summary, int64_t time_ms) {
  if (shown_time_ms_ != created_time_ms_ && time_ms < shown_time_ms_) {
    return;
  }
  shown_time_ms_ = time_ms;
  if (time_ms != 0) {
    time_->setText(Q(nim_comp::FormatMessageTime(time_ms, true)));
  }
  last_summary_ = summary;
  ShowSummary(summary);
}

void SessionItemForm::ShowSummary(const std::u16string& summary) {
  if (summary.empty()) {
    return;
  }
  UserCache::GetInstance()->CheckMuted(
      session_.GetSessionId(), ToWeakCallback([this, summary](const std::string&, bool muted) {
        std::u16string shown = summary;
        if (muted && session_.unread_count != 0) {
          shown = u"[" + QString::number(session_.unread_count).toStdU16String() + u"条]" + summary;
        }
        // A new count of an unmuted session leaves the text as it was.
        if (shown != shown_summary_) {
          shown_summary_ = shown;
          ShowElided(summary_, shown, kSummaryElideWidth);
        }
      }));
}

void SessionItemForm::SetUnreadCount(int count) {
  session_.unread_count = count;
  if (count == 0) {
    badge_->hide();
    return;
  }
  UserCache::GetInstance()->CheckMuted(
      session_.GetSessionId(),
      ToWeakCallback([this](const std::string&, bool muted) { ShowBadge(muted); }));
}

void SessionItemForm::ShowBadge(bool muted) {
  // The count may have changed while the mute list was loading.
  if (muted || session_.unread_count == 0) {
    badge_->hide();
    return;
  }
  badge_->setText(QString::number(std::min(session_.unread_count, kBadgeCap)));
  badge_->show();
}

void SessionItemForm::UpdateUnreadCount(int count) {
  SetUnreadCount(count);
  ShowSummary(last_summary_);
}

void SessionItemForm::SetMuted(bool muted) {
  if (silence_ == nullptr) {
    silence_ = new QLabel(this);
    silence_->setObjectName(QStringLiteral("lb_silence_icon"));
    silence_->setGeometry(kSilenceRect);
    silence_->setFixedSize(kSilenceRect.size());
    silence_->hide();
  }
  if (muted) {
    silence_->show();
    badge_->hide();
  } else {
    SetUnreadCount(session_.unread_count);
    silence_->hide();
  }
  ShowSummary(last_summary_);
  if (menu_ != nullptr) {
    menu_->SetItemState(kMenuMute, muted ? 1 : 0);
  }
}

void SessionItemForm::SetOnTop(bool on_top) {
  session_.pinned = on_top;
  SetRowBackground(this, QColor(on_top ? kTopColor : kPlainColor));
}

void SessionItemForm::Select() {
  emit SignalCloseOtherBorder(this);
  SetRowBackground(this, QColor(kHoverColor));
  selected_ = true;
}

void SessionItemForm::SetHighlighted(bool on) {
  selected_ = on;
  if (on) {
    SetRowBackground(this, QColor(kHoverColor));
  } else if (session_.pinned) {
    SetRowBackground(this, QColor(kTopColor));
  } else {
    setAutoFillBackground(false);
    SetObjectNameAndRefresh(this, QStringLiteral("wid_5"));
  }
}

void SessionItemForm::MarkRead() {
  if (session_.unread_count > 0) {
    session_.unread_count = 0;
    SessionController::GetInstance()->ClearUnreadCount(session_.session_type,
                                                       session_.GetSessionId());
  }
}

void SessionItemForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnLeftClick();
  } else if (event->button() == Qt::RightButton) {
    setFocus(Qt::OtherFocusReason);
    emit customContextMenuRequested(event->pos());
  }
}

void SessionItemForm::OnLeftClick() {
  const std::string id = session_.GetSessionId();
  const int type = session_.session_type;
  ChatController::GetInstance()->NotifySessionClicked(id);
  const int unread = session_.unread_count;
  if (unread != 0) {
    MarkRead();
    ChatController::GetInstance()->QueryChatHistory(id, type, std::min(unread, kClickedHistoryCap));
  } else if (first_click_) {
    first_click_ = false;
    ChatController::GetInstance()->QueryChatHistory(id, type, kFirstClickHistory);
  }
  Select();
}

void SessionItemForm::enterEvent(QEvent* event) {
  if (!selected_) {
    SetRowBackground(this, QColor(kHoverColor));
  }
  QWidget::enterEvent(event);
}

void SessionItemForm::leaveEvent(QEvent* event) {
  if (!selected_) {
    SetRowBackground(this, QColor(session_.pinned ? kTopColor : kPlainColor));
  }
  QWidget::leaveEvent(event);
}

void SessionItemForm::SlotOpenContextMenu(const QPoint& point) {
  if (menu_ == nullptr) {
    BuildMenu();
  }
  PlaceAtPoint(menu_, mapToGlobal(point));
  menu_->show();
}

void SessionItemForm::BuildMenu() {
  menu_ = new MyMenu(ToWeakCallback([this](int id) { OnMenuClicked(id); }));
  menu_->AddItem(kMenuTop, L"置顶该会话", 0);
  menu_->AddItem(kMenuTop, L"取消置顶", 1);
  menu_->SetItemState(kMenuTop, session_.pinned ? 1 : 0);
  menu_->AddItem(kMenuDelete, L"删除该会话", 0);
  const ImUserContext* user = ImUserContext::GetInstance();
  const bool p2p = session_.session_type == kSessionTypeP2P;
  if (p2p && !user->GetAccid().empty()) {
    menu_->AddItem(kMenuDetail, user->IsTeacher() ? L"查看学生详情" : L"查看老师详情", 0);
  }
  menu_->AddItem(kMenuClear, L"清空聊天记录", 0);
  if (p2p) {
    menu_->AddItem(kMenuMute, L"消息免打扰", 0);
    menu_->AddItem(kMenuMute, L"开启新消息提醒", 1);
    UserCache::GetInstance()->CheckMuted(
        session_.GetSessionId(),
        ToWeakCallback([this](const std::string&, bool muted) { SetMuted(muted); }));
  }
  menu_->setFixedWidth(kSessionMenuWidth);
}

void SessionItemForm::OnMenuClicked(int id) {
  const std::string session_id = session_.GetSessionId();
  const int type = session_.session_type;
  switch (id) {
    case kMenuTop: {
      const bool top = menu_->GetItemState(kMenuTop) == 0;
      SessionController::GetInstance()->SetSessionOnTop(session_id, type, top);
      menu_->SetItemState(kMenuTop, top ? 1 : 0);
      break;
    }
    case kMenuDelete:
      SlotClose();
      break;
    case kMenuDetail:
      ImUserContext::GetInstance()->NotifyShowDetail(
          MenuOptionInfo{session_.GetPeerUserId(), session_id, 0, kShowHomepage});
      break;
    case kMenuClear:
      ChatController::GetInstance()->ClearChatHistory(session_id, type);
      SlotCleanChatList();
      break;
    case kMenuMute:
      SessionController::GetInstance()->SetUserMute(session_id, type,
                                                    menu_->GetItemState(kMenuMute) == 0);
      break;
    default:
      break;
  }
}

void SessionItemForm::SlotClose() {
  SessionController::GetInstance()->DeleteRecentSession(session_.GetSessionId(),
                                                        session_.session_type);
}

void SessionItemForm::SlotCleanChatList() {
  MessageViewController::GetInstance()->NotifyClearHistory(session_.GetSessionId());
}
