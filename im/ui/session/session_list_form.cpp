#include "im/ui/session/session_list_form.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/ui/session/session_item_form.h"
#include "ui_kit/flow_layout.h"

namespace {

constexpr int kListWidth = 280;
constexpr int kSessionListFormTitleHeight = 40;

}  // namespace

SessionListForm::SessionListForm(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setFixedWidth(kListWidth);
  setObjectName(QStringLiteral("wid_109"));
  BuildLayout();
  scroll_area_->verticalScrollBar()->installEventFilter(this);
  installEventFilter(this);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &SessionListForm::SlotScollToEnd);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          &SessionListForm::SlotScrollRangeChanged);
  RegisterObservers();
}

void SessionListForm::BuildLayout() {
  auto* title = new QFrame(this);
  title->setObjectName(QStringLiteral("fr_423"));
  title->setFixedHeight(kSessionListFormTitleHeight);
  total_ = new QLabel(title);
  total_->setObjectName(QStringLiteral("lb_text_63"));
  total_->setFixedHeight(kSessionListFormTitleHeight);
  total_->setBackgroundRole(QPalette::Light);
  ShowTotalUnread(0);
  auto* title_layout = new QHBoxLayout(title);
  title_layout->setSpacing(0);
  title_layout->setContentsMargins(20, 0, 0, 0);
  title_layout->addWidget(total_);

  auto* split = new QLabel(this);
  split->setObjectName(QStringLiteral("lb_seprator_4"));
  split->setFixedHeight(1);

  scroll_area_ = new QScrollArea(this);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->setWidgetResizable(true);
  auto* content = new QWidget(scroll_area_);
  content->setObjectName(QStringLiteral("wid_1"));
  row_layout_ = new FlowLayout(content, -1, -1, -1);
  row_layout_->SetVerticalSpacing(0);
  row_layout_->setContentsMargins(0, 0, 0, 0);
  scroll_area_->setWidget(content);

  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 3);
  main_layout->addWidget(title);
  main_layout->addWidget(split);
  main_layout->addWidget(scroll_area_);
}

void SessionListForm::RegisterObservers() {
  SessionObserver observer;
  observer.OnTeamSessionInfos =
      ToWeakCallback([this](const std::map<std::string, BaseSessionInfo>& sessions) {
        for (const auto& [id, session] : sessions) {
          if (SessionItemForm* row = FindRow(id)) {
            row->UpdateSession(session);
          }
        }
      });
  observer.OnSessionUnreadCount = ToWeakCallback([this](const std::string& id, int count) {
    if (SessionItemForm* row = FindRow(id)) {
      row->UpdateUnreadCount(count);
    }
  });
  observer.OnSessionLastMessage =
      ToWeakCallback([this](const std::string& id, const std::u16string& summary, int64_t time_ms) {
        if (SessionItemForm* row = FindRow(id)) {
          row->SetLastMessage(summary, time_ms);
        }
      });
  observer.OnSessionTop =
      ToWeakCallback([this](const std::string& id, bool top) { OnTopChanged(id, top); });
  observer.OnSessionMute = ToWeakCallback([this](const std::string& id, bool muted) {
    if (SessionItemForm* row = FindRow(id)) {
      row->SetMuted(muted);
    }
  });
  MessageViewController* views = MessageViewController::GetInstance();
  registrations_ += views->RegisterSessionObserver(observer);
  registrations_ += views->RegisterUnreadCountObserver(
      ToWeakCallback([this](int total) { ShowTotalUnread(total); }));
}

void SessionListForm::ShowTotalUnread(int total) {
  total_->setText(QObject::tr("STU_LIST_LB_NUM_LEFT") + QString::number(total) +
                  QObject::tr("STU_LIST_LB_NUM_RIGHT"));
}

void SessionListForm::OnTopChanged(const std::string& session_id, bool top) {
  SessionItemForm* row = FindRow(session_id);
  if (row == nullptr || row->IsOnTop() == top) {
    return;
  }
  row->SetOnTop(top);
  if (top) {
    MoveToTop(session_id);
  } else {
    MoveBelowPinned(session_id);
  }
}

void SessionListForm::AddSessions(std::set<BaseSessionInfo> page) {
  for (const BaseSessionInfo& session : page) {
    if (rows_.count(session.GetSessionId()) == 0) {
      row_layout_->InsertWidget(-1, CreateRow(session));
    }
  }
}

void SessionListForm::AddSession(const BaseSessionInfo& session) {
  CreateRow(session);
  if (session.pinned) {
    MoveToTop(session.GetSessionId());
  } else {
    MoveBelowPinned(session.GetSessionId());
  }
}

SessionItemForm* SessionListForm::CreateRow(const BaseSessionInfo& session) {
  auto* row = new SessionItemForm(session, this);
  rows_[session.GetSessionId()] = row;
  row->SetLastMessage(session.GetLastMessageSummary(), session.last_message_time);
  connect(row, &SessionItemForm::SignalCloseOtherBorder, this,
          &SessionListForm::SlotCloseOtherBorder);
  return row;
}

SessionItemForm* SessionListForm::RowAt(int index) const {
  QLayoutItem* item = row_layout_->itemAt(index);
  return item == nullptr ? nullptr : qobject_cast<SessionItemForm*>(item->widget());
}

std::vector<SessionItemForm*> SessionListForm::Rows() const {
  std::vector<SessionItemForm*> rows;
  for (int i = 0; i < row_layout_->count(); ++i) {
    if (SessionItemForm* row = RowAt(i)) {
      rows.push_back(row);
    }
  }
  return rows;
}

bool SessionListForm::TakeRow(SessionItemForm* row) {
  for (int i = 0; i < row_layout_->count(); ++i) {
    if (RowAt(i) == row) {
      delete row_layout_->takeAt(i);
      return true;
    }
  }
  return false;
}

void SessionListForm::RemoveSession(const std::string& session_id) {
  SessionItemForm* row = FindRow(session_id);
  rows_.erase(session_id);
  if (row != nullptr && TakeRow(row)) {
    delete row;
  }
}

SessionItemForm* SessionListForm::FindRow(const std::string& session_id) const {
  const auto found = rows_.find(session_id);
  return found == rows_.end() ? nullptr : found->second;
}

std::string SessionListForm::SelectFirstSession() {
  SessionItemForm* row = RowAt(0);
  if (row == nullptr) {
    return std::string();
  }
  row->Select();
  return row->GetSessionId();
}

void SessionListForm::SelectSession(const std::string& session_id) {
  for (int i = 0; i < row_layout_->count(); ++i) {
    SessionItemForm* row = RowAt(i);
    if (row == nullptr) {
      return;
    }
    if (row->GetSessionId() == session_id) {
      row->Select();
      return;
    }
  }
}

void SessionListForm::MoveToTop(const std::string& session_id) {
  SessionItemForm* row = FindRow(session_id);
  if (row == nullptr) {
    return;
  }
  TakeRow(row);
  row_layout_->InsertWidget(0, row);
}

void SessionListForm::MoveBelowPinned(const std::string& session_id) {
  // The model's records are already up to date when a change is notified; the
  // rows' own flags may not be yet.
  int pinned = 0;
  SessionItemForm* moved = nullptr;
  for (SessionItemForm* row : Rows()) {
    if (MessageModuler::GetInstance()->GetSessionInfo(row->GetSessionId()).pinned) {
      ++pinned;
    }
    if (row->GetSessionId() == session_id) {
      moved = row;
    }
  }
  if (moved != nullptr) {
    TakeRow(moved);
  } else {
    moved = FindRow(session_id);
  }
  if (moved != nullptr) {
    row_layout_->InsertWidget(pinned, moved);
  }
}

void SessionListForm::MarkSelectedRead() {
  for (SessionItemForm* row : Rows()) {
    if (row->IsSelected()) {
      row->MarkRead();
    }
  }
}

void SessionListForm::SlotCloseOtherBorder(SessionItemForm* selected) {
  for (SessionItemForm* row : Rows()) {
    if (row != selected) {
      row->SetHighlighted(false);
    }
  }
}

void SessionListForm::SlotScollToEnd(int value) {
  if (value == scroll_area_->verticalScrollBar()->maximum()) {
    SessionController::GetInstance()->LoadMoreSessions();
  }
}

void SessionListForm::SlotScrollRangeChanged(int /*minimum*/, int maximum) {
  // Rows that went can leave the list too short to scroll, and so with no end to reach.
  if (!rows_.empty() && scroll_area_->verticalScrollBar()->value() == maximum) {
    SessionController::GetInstance()->LoadMoreSessions();
  }
}

bool SessionListForm::eventFilter(QObject* watched, QEvent* event) {
  QScrollBar* bar = scroll_area_->verticalScrollBar();
  if (watched != bar || event->type() != QEvent::Wheel) {
    return QWidget::eventFilter(watched, event);
  }
  const int value = bar->value();
  if (value >= bar->minimum() && value <= bar->maximum()) {
    const bool up = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0;
    bar->setValue(up ? std::max(value - kWheelStep, bar->minimum())
                     : std::min(value + kWheelStep, bar->maximum()));
  }
  return true;
}
