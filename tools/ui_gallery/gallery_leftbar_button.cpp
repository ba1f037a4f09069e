/*
 * Stacks five buttons described by a small table and registers them as one page. Every table row
 * goes through the same calls for size, checked state and badge, and the layout then makes the
 * host the button's owner. A further look needs only another table row.
 */
#include <QVBoxLayout>

#include "gallery.h"
#include "ui_kit/leftbar_button.h"

namespace {

// Checked, plain and hovered looks with the three badge shapes, and a caption
// far longer than the button.
QWidget* MakeLeftbarButtons() {
  auto* host = new QWidget;
  host->setObjectName("leftbar_host");
  host->setStyleSheet("QWidget#leftbar_host{background-color:#f5f7fa;}");
  auto* layout = new QVBoxLayout(host);
  layout->setSpacing(4);
  // The counts 5, 42 and 150 have one, two and three digits, which brings out the different badge
  // shapes.
  const struct {
    const char* text;
    int badge;
    bool checked;
  } rows[] = {{"工作台", 0, true},
              {"消息", 5, false},
              {"课程", 42, false},
              {"账单", 150, false},
              {"一个特别特别长的导航按钮标题", 0, false}};
  for (const auto& row : rows) {
    auto* button = new LeftbarButton(QString::fromUtf8(row.text));
    button->SetButtonSize(150, 32);
    // Both calls take the same flag, so the button's checked state and whatever the slot updates
    // cannot differ within a row.
    button->SetChecked(row.checked);
    button->SlotSetButtonIsChecked(row.checked);
    button->SetBadgeCount(row.badge);
    layout->addWidget(button);
  }
  return host;
}

const bool kRegistered = RegisterGalleryPage("leftbar_button", &MakeLeftbarButtons);

}  // namespace
