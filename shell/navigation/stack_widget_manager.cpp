/*
 * Keeps the current page at the front of one stack and the pages stepped back from in another;
 * each step moves one entry across.
 */
#include "shell/navigation/stack_widget_manager.h"

StackWidgetManager* StackWidgetManager::GetInstance() {
  static StackWidgetManager instance;
  return &instance;
}

void StackWidgetManager::PushPage(PageHistoryEntry entry) {
  forward_.clear();
  history_.push_front(entry);
}

// After pushes of pages 0, 2 and 5 this returns 2 and keeps 5 for GoForward.
PageHistoryEntry StackWidgetManager::GoBackward() {
  if (history_.empty()) {
    return {};
  }
  forward_.push_front(history_.front());
  history_.pop_front();
  return history_.empty() ? PageHistoryEntry{} : history_.front();
}

PageHistoryEntry StackWidgetManager::GoForward() {
  if (forward_.empty()) {
    return {};
  }
  PageHistoryEntry entry = forward_.front();
  forward_.pop_front();
  history_.push_front(entry);
  return entry;
}

void StackWidgetManager::Clear() {
  history_.clear();
  forward_.clear();
}

bool StackWidgetManager::CanGoBackward() const { return history_.size() > 1; }

bool StackWidgetManager::CanGoForward() const { return !forward_.empty(); }
