#pragma once

#include "im/model/system_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class QLabel;

// A system line of the group-class chat: "系统:" and the text, 25 pixels high.
class ChatRoomSystemBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit ChatRoomSystemBubbleForm(const SystemBubbleInfo& info, QWidget* parent = nullptr);

  // Chat-room messages show no send outcome.
  void SetSendState(int state) override;

  QLabel* GetTextLabel() const { return text_label_; }

private:
  SystemBubbleInfo info_;
  QLabel* text_label_;
};
