#pragma once

#include <QPoint>

#include "im/model/rich_text_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class MyMenu;
class QLabel;

// A text message of the group-class chat: the text alone, almost without inset,
// selectable, with a copy menu on right-click.
class ChatRoomRichTextBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit ChatRoomRichTextBubbleForm(const RichTextBubbleInfo& info, QWidget* parent = nullptr);
  ~ChatRoomRichTextBubbleForm() override;

  // Chat-room messages show no send outcome.
  void SetSendState(int state) override;

  QLabel* GetTextLabel() const { return text_label_; }
  // Null until the first right-click.
  MyMenu* GetCopyMenu() const { return copy_menu_; }

public slots:
  void SlotCopy(bool checked);
  void SlotMenuRequest(const QPoint& point);

private:
  void FitToText();

  RichTextBubbleInfo info_;
  QLabel* text_label_;
  MyMenu* copy_menu_ = nullptr;
};
