#pragma once

#include "im/model/callout_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"

class QLabel;

// A call record: one line of text that invites a call back while the mouse is
// over it; a left click calls the peer.
class CalloutBubbleForm : public BaseBubbleForm {
  Q_OBJECT

public:
  explicit CalloutBubbleForm(const CalloutBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;
  bool Refill(const BaseBubbleInfo& record) override;

  QLabel* TextLabel() const { return text_label_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Sizes the bubble to the record's text and shows it, not hovered.
  void ShowCall();

  CalloutBubbleInfo info_;
  QLabel* text_label_ = nullptr;
};
