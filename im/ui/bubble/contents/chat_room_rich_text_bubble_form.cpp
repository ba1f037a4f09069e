/*
 * Shows a chat message as a selectable rich-text label whose form is fitted closely around it. The
 * constructor builds the label, lets FitToText fill and size it, and then gives both widgets the
 * object names of the own or peer look. A right-click on the label reaches SlotMenuRequest, whose
 * menu copies by sending a keystroke to the focused widget, as SlotCopy does.
 */
#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>

#include "im/ui/bubble/contents/bubble_look.h"
#include "im/ui/bubble/rows/bubble_form_layout.h"
#include "im/ui/menu/my_menu.h"
#include "ui_kit/window_placement.h"

namespace {

constexpr int kMinTextWidth = 24;
constexpr int kMinTextHeight = 20;
constexpr int kInset = 5;
// Own texts narrower than this sit at the right, against the sender's head.
constexpr int kRightAlignBelow = 60;
constexpr int kCopyId = 0;

// Ctrl+C to the widget holding the keyboard focus: the text label the user just
// selected in copies its selection, and nothing else is copied.
void SendCopyKeystroke() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    return;
  }
  // sendEvent delivers before it returns, so the events can live on the stack; a posted event
  // would have to be allocated on the heap.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
  QApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
  QApplication::sendEvent(focus, &release);
}

}  // namespace

ChatRoomRichTextBubbleForm::ChatRoomRichTextBubbleForm(const RichTextBubbleInfo& info,
                                                       QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  setObjectName("ChatRoomRichTextBubbleFormUI");
  setWindowTitle("Form");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* outer = MakeFormLayout<QVBoxLayout>("verticalLayout", 0, {}, this);
  auto* row = MakeFormLayout<QHBoxLayout>("horizontalLayout", 0, {});
  text_label_ = new QLabel(this);
  text_label_->setObjectName("lb_text");
  row->addWidget(text_label_);
  outer->addLayout(row);

  FitToText();
  text_label_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(text_label_, &QLabel::customContextMenuRequested, this,
          &ChatRoomRichTextBubbleForm::SlotMenuRequest);
  const bool own = info_.GetDirection() == kBubbleOwn;
  setObjectName(own ? "wid_message_bubble_self" : "wid_message_bubble_peer");
  text_label_->setObjectName(own ? "lb_chat_room_text_702" : "lb_chat_room_text_703");
  // Setting the style again makes the style sheet look at the object names just changed; renaming
  // alone does not restyle a widget.
  setStyle(style());
}

// The menu is created without passing a parent, so the form deletes it here; the pointer is still
// null if nobody right-clicked.
ChatRoomRichTextBubbleForm::~ChatRoomRichTextBubbleForm() { delete copy_menu_; }

// The display HTML carries peer text already escaped by the message model.
void ChatRoomRichTextBubbleForm::FitToText() {
  text_label_->setTextFormat(Qt::RichText);
  text_label_->setText(CentreInlinePictures(QString::fromStdString(info_.GetDisplayHtml())));
  text_label_->setWordWrap(true);
  text_label_->setFixedWidth(info_.GetWidth());
  text_label_->adjustSize();
  // These flags also let a click give the label the keyboard focus, which SendCopyKeystroke needs
  // to find it.
  text_label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // An own text 40 pixels wide goes to the right; at exactly 60 it stays left.
  const bool narrow_own =
      text_label_->width() < kRightAlignBelow && info_.GetDirection() == kBubbleOwn;
  text_label_->setAlignment(narrow_own ? (Qt::AlignRight | Qt::AlignTop)
                                       : (Qt::AlignLeft | Qt::AlignTop));
  // A label 200 wide and 18 high becomes 200 x 20, and the form 205 x 25.
  const int width = std::max(text_label_->width(), kMinTextWidth);
  const int height = std::max(text_label_->heightForWidth(text_label_->width()), kMinTextHeight);
  setFixedSize(width + kInset, height + kInset);
  text_label_->setFixedSize(width, height);
  // Lowers only the minimum that setFixedSize has just set; the maximum stays, so the form may
  // shrink to 20 pixels high but not grow.
  setMinimumHeight(kMinTextHeight);
}

void ChatRoomRichTextBubbleForm::SetSendState(int /*state*/) {}

void ChatRoomRichTextBubbleForm::SlotCopy(bool /*checked*/) { SendCopyKeystroke(); }

void ChatRoomRichTextBubbleForm::SlotMenuRequest(const QPoint& point) {
  if (copy_menu_ == nullptr) {
    copy_menu_ = new MyMenu(ToWeakCallback([](int /*id*/) { SendCopyKeystroke(); }));
    copy_menu_->AddItem(kCopyId, L"复制", 0);
  }
  PlaceAtPoint(copy_menu_, mapToGlobal(point));
  copy_menu_->show();
}
