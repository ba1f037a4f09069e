#pragma once

#include <QObject>
#include <deque>

#include "shell/navigation/page_history_entry.h"

// The back-and-forward history of the main window's pages. It only keeps
// entries; the page that steps switches itself. GUI thread only.
class StackWidgetManager : public QObject {
  Q_OBJECT

public:
  static StackWidgetManager* GetInstance();
  StackWidgetManager() = default;

  // Drops everything a step back left, then makes the entry the current one.
  void PushPage(PageHistoryEntry entry);
  // The entry to show after leaving the current one; none when nothing is left.
  PageHistoryEntry GoBackward();
  // The entry a step back left most recently; none when there is none.
  PageHistoryEntry GoForward();
  void Clear();
  bool CanGoBackward() const;
  bool CanGoForward() const;

private:
  // Most recent first; history_.front() is the page on screen.
  std::deque<PageHistoryEntry> history_;
  std::deque<PageHistoryEntry> forward_;
};
