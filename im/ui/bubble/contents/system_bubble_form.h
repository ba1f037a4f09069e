#pragma once

#include <string>

#include "im/model/system_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class QLabel;

// A system line across the list: the names of the accounts it is about, as they
// become known, before its text.
class SystemBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit SystemBubbleForm(const SystemBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;
  bool Refill(const BaseBubbleInfo& record) override;

  QLabel* TextLabel() const { return text_label_; }

private:
  void AskNames();
  // Names arrive in any order; each but the last is followed by a separator.
  void AddName(const std::u16string& name);
  void ShowText();

  SystemBubbleInfo info_;
  QLabel* text_label_ = nullptr;
  std::u16string names_;
  size_t name_count_ = 0;
};
