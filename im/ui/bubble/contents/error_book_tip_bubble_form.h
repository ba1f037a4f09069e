#pragma once

#include <functional>
#include <string>

#include "im/model/error_book_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// An error-book reminder: its text and one button that opens the student or the
// reminder template for the sender.
class ErrorBookTipBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Opens the reminder template pop-up for a student's account.
  using TemplateOpener = std::function<void(const std::string& accid)>;

  explicit ErrorBookTipBubbleForm(const ErrorBookBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;

  // The input side installs the pop-up at start-up; until then the button does nothing.
  static void SetTemplateOpener(TemplateOpener opener);

  QLabel* TextLabel() const { return text_label_; }
  QPushButton* CheckButton() const { return check_button_; }

public slots:
  void SlotAlert();
  void SlotCheck();

private:
  ErrorBookBubbleInfo info_;
  QLabel* text_label_ = nullptr;
  QPushButton* check_button_ = nullptr;
};
