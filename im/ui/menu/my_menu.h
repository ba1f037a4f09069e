#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/nbase/weak_callback.h"

class CustomMenuItem;
class QFrame;
class QVBoxLayout;

// The program's pop-up menu: a shadowed column of entries with owner-chosen ids.
// Its owner makes it once without parent, then moves and shows it on each
// request; a click on an entry hides it and reports the id, losing the focus
// closes it silently.
class MyMenu : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using ClickCallback = std::function<void(int id)>;

  explicit MyMenu(ClickCallback callback, QWidget* parent = nullptr);

  // A non-zero state for an existing id only adds that state's text.
  void AddItem(int id, const std::wstring& text, int state);
  void SetItemState(int id, int state);
  int GetItemState(int id) const;
  CustomMenuItem* GetItem(int id) const;

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void OnItemClicked(int id);

  QFrame* frame_ = nullptr;
  QVBoxLayout* item_layout_ = nullptr;
  int item_count_ = 0;
  ClickCallback callback_;
  std::map<int, CustomMenuItem*> items_;
};
