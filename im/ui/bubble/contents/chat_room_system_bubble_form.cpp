/*
 * Builds one line of fixed height from a system record: a plain-text label with the prefix in
 * front, set 7 pixels in from the left. All the work happens in the constructor, and a send state
 * changes nothing.
 */
#include "im/ui/bubble/contents/chat_room_system_bubble_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "im/ui/bubble/rows/bubble_form_layout.h"

namespace {

constexpr int kChatRoomSystemHeight = 25;
constexpr int kTextLeft = 7;

}  // namespace

ChatRoomSystemBubbleForm::ChatRoomSystemBubbleForm(const SystemBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  setObjectName("ChatRoomSystemBubbleFormUI");
  setWindowTitle("Form");
  auto* outer = MakeFormLayout<QVBoxLayout>("verticalLayout", 0, {}, this);
  auto* row = MakeFormLayout<QHBoxLayout>("horizontalLayout", 0, {kTextLeft, 0, 0, 0});
  text_label_ = new QLabel(this);
  text_label_->setObjectName("lb_text");
  // The line may carry names and words of peers: never rich text.
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setText(QStringLiteral("系统:") + QString::fromStdU16String(info_.text));
  text_label_->setWordWrap(true);
  // Replaces the name given above with the one ChatRoomRichTextBubbleForm uses for peers' text, so
  // the same style rule matches both.
  text_label_->setObjectName("lb_chat_room_text_703");
  row->addWidget(text_label_);
  outer->addLayout(row);
  setFixedHeight(kChatRoomSystemHeight);
}

void ChatRoomSystemBubbleForm::SetSendState(int /*state*/) {}
