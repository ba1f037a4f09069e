#pragma once

#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/scoped_removers.h"
#include "im/model/base_session_info.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class QLabel;
class QScrollArea;
class SessionItemForm;

// The message centre's left column: the total unread count over a scrolling
// column of session rows, pinned rows first. The message centre feeds it pages
// and added, removed and active sessions; it follows the IM model's refreshed
// sessions, unread counts, last messages, pins and mutes itself, and asks for
// the next page when the user scrolls to the end, or when rows went and the rest
// no longer fill the list.
class SessionListForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWheelStep = 35;

  explicit SessionListForm(QWidget* parent = nullptr);

  // Appends a row for each session that has none, in the page's order.
  void AddSessions(std::set<BaseSessionInfo> page);
  // For a session without a row: pinned ones go first, others below the pinned.
  void AddSession(const BaseSessionInfo& session);
  void RemoveSession(const std::string& session_id);
  SessionItemForm* FindRow(const std::string& session_id) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  // Empty when the top of the list is no row.
  std::string SelectFirstSession();
  void SelectSession(const std::string& session_id);
  void MoveToTop(const std::string& session_id);
  void MoveBelowPinned(const std::string& session_id);
  void MarkSelectedRead();

  // The rows from top to bottom.
  std::vector<SessionItemForm*> Rows() const;
  QLabel* TotalLabel() const { return total_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }

public slots:
  void SlotCloseOtherBorder(SessionItemForm* row);
  void SlotScollToEnd(int value);
  void SlotScrollRangeChanged(int minimum, int maximum);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLayout();
  void RegisterObservers();
  SessionItemForm* CreateRow(const BaseSessionInfo& session);
  SessionItemForm* RowAt(int index) const;
  // Takes the row's item out of the layout; false when the layout does not hold it.
  bool TakeRow(SessionItemForm* row);
  void ShowTotalUnread(int total);
  void OnTopChanged(const std::string& session_id, bool top);

  std::map<std::string, SessionItemForm*> rows_;
  ScopedRemovers registrations_;
  FlowLayout* row_layout_ = nullptr;
  QLabel* total_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
};
