#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "im/model/base_session_info.h"
#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class MyMenu;
class QLabel;

// One recent IM session in the session list: head, name, last message with its
// time and the unread badge or the silence icon. A left click opens the chat and
// marks it read; a right click opens the row's menu.
class SessionItemForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Menu entries; their ids are what the menu reports.
  enum MenuEntry : int {
    kMenuTop = 0,
    kMenuDelete = 1,
    kMenuDetail = 2,
    kMenuClear = 3,
    kMenuMute = 4,
  };

  explicit SessionItemForm(const BaseSessionInfo& session, QWidget* parent = nullptr);
  ~SessionItemForm() override;

  void UpdateSession(const BaseSessionInfo& session);
  // Older messages never replace a newer one; time 0 keeps the time text.
  void SetLastMessage(const std::u16string& summary, int64_t time_ms);
  void UpdateUnreadCount(int count);
  void SetUnreadCount(int count);
  void SetMuted(bool muted);
  void SetOnTop(bool on_top);
  bool IsOnTop() const { return session_.pinned; }
  bool IsSelected() const { return selected_; }
  void Select();
  void SetHighlighted(bool on);
  void MarkRead();
  std::string GetSessionId() const { return session_.GetSessionId(); }

  QLabel* NameLabel() const { return name_; }
  QLabel* SummaryLabel() const { return summary_; }
  QLabel* TimeLabel() const { return time_; }
  QLabel* UnreadBadge() const { return badge_; }
  // Null until the row was first muted or unmuted.
  QLabel* SilenceIcon() const { return silence_; }
  CustomHeadFormEx* Head() const { return head_; }
  // Null until the first right click.
  MyMenu* Menu() const { return menu_; }

signals:
  void SignalCloseOtherBorder(SessionItemForm* row);

public slots:
  void SlotOpenContextMenu(const QPoint& point);
  void SlotClose();
  void SlotCleanChatList();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void BuildLayout();
  void CreateHead();
  void RequestDisplayData();
  void ShowName(const std::u16string& name);
  void ShowSummary(const std::u16string& summary);
  void ShowBadge(bool muted);
  void BuildMenu();
  void OnMenuClicked(int id);
  void OnLeftClick();

  CustomHeadFormEx* head_ = nullptr;
  bool selected_ = false;
  BaseSessionInfo session_;
  int64_t shown_time_ms_;
  int64_t created_time_ms_;
  bool first_click_ = true;
  QLabel* name_ = nullptr;
  QLabel* status_icon_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* time_ = nullptr;
  QLabel* badge_ = nullptr;
  MyMenu* menu_ = nullptr;
  QLabel* silence_ = nullptr;
  std::u16string last_summary_;
  // The text the summary label was last elided from.
  std::u16string shown_summary_;
};
