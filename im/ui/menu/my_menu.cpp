/*
 * Stacks menu entries in a column and passes the chosen id to the owner. A press in an entry
 * reaches OnItemClicked, which hides the menu, calls the owner and closes. Showing the menu takes
 * the focus, and that is what lets a press elsewhere close it through the focus-out event.
 */
#include "im/ui/menu/my_menu.h"

#include <QApplication>
#include <QFrame>
#include <QVBoxLayout>

#include "foundation/widgets/widget_effects.h"
#include "im/ui/menu/custom_menu_item.h"

namespace {

constexpr int kMenuWidth = 100;
// Must equal the fixed height of CustomMenuItem, because the menu's own height is counted from it.
constexpr int kMenuItemHeight = 30;
constexpr int kOuterMargin = 3;
constexpr int kShadowBlur = 20;
constexpr int kShadowAlpha = 51;

}  // namespace

MyMenu::MyMenu(ClickCallback callback, QWidget* parent)
    : QWidget(parent), callback_(std::move(callback)) {
  if (objectName().isEmpty()) {
    setObjectName("CustomMenuUI");
  }
  setWindowTitle("Form");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
  frame_ = new QFrame(this);
  item_layout_ = new QVBoxLayout(frame_);
  item_layout_->setSpacing(0);
  item_layout_->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_);

  setAttribute(Qt::WA_TranslucentBackground);
  setFixedWidth(kMenuWidth);
  frame_->setObjectName("fr_1");
  setFocusPolicy(Qt::ClickFocus);
  SetDropShadow(0, 0, kShadowBlur, QColor(0, 0, 0, kShadowAlpha), frame_);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setFixedHeight(kMenuItemHeight);
}

void MyMenu::AddItem(int id, const std::wstring& text, int state) {
  const auto found = items_.find(id);
  // For a new id the state is not used and the text becomes the normal one. So add the normal text
  // first: AddItem(5, "Mute", 0), then AddItem(5, "Unmute", 1).
  if (state != 0 && found != items_.end()) {
    found->second->SetStateText(state, text);
    return;
  }
  auto on_click = ToWeakCallback([this](int clicked) { OnItemClicked(clicked); });
  auto* item = new CustomMenuItem(id, text, on_click, frame_);
  items_[id] = item;
  item_layout_->addWidget(item);
  ++item_count_;
  // Three entries give 30 * (3 + 1) = 120 pixels; the entries take 90, and the rest leaves room
  // for the outer margins.
  setFixedHeight(kMenuItemHeight * (item_count_ + 1));
}

void MyMenu::SetItemState(int id, int state) {
  if (CustomMenuItem* item = GetItem(id)) {
    item->SetState(state);
  }
}

int MyMenu::GetItemState(int id) const {
  const CustomMenuItem* item = GetItem(id);
  // An unknown id gives 0 as well, the same as the normal state; GetItem tells the two apart.
  return item ? item->GetState() : 0;
}

CustomMenuItem* MyMenu::GetItem(int id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

void MyMenu::OnItemClicked(int id) {
  // Hidden first so that the menu is off the screen while the owner acts, for instance when it
  // opens a dialog. The owner must not delete the menu inside the callback, as close() still
  // follows.
  hide();
  if (callback_) {
    callback_(id);
  }
  close();
}

void MyMenu::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

void MyMenu::focusOutEvent(QFocusEvent* event) {
  close();
  QWidget::focusOutEvent(event);
}

void MyMenu::showEvent(QShowEvent* event) {
  // A widget gets the keyboard focus only in an active window, so the window is activated before
  // setFocus; without the focus no focus-out event would come to close the menu.
  if (QApplication::activeWindow() != this) {
    QApplication::setActiveWindow(this);
  }
  setFocus(Qt::MouseFocusReason);
  QWidget::showEvent(event);
}
