#pragma once

#include <QPoint>
#include <memory>

#include "im/model/rich_text_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class MyMenu;

// A text message: the record's display HTML in a selectable label, sized from the
// text, with a one-entry copy menu.
class RichTextBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit RichTextBubbleForm(const RichTextBubbleInfo& info, QWidget* parent = nullptr);
  ~RichTextBubbleForm() override;

  void SetSendState(int state) override;
  bool Refill(const BaseBubbleInfo& record) override;

  QLabel* TextLabel() const { return label_; }

public slots:
  void SlotCopy(bool checked);
  void SlotMenuRequest(const QPoint& pos);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Sizes the bubble to the record's text and shows it.
  void ShowText();

  RichTextBubbleInfo info_;
  QLabel* label_ = nullptr;
  std::unique_ptr<MyMenu> menu_;
};
