#pragma once

#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"

// Kind 5: a system line. The widget shows the names of the accounts before the text.
class SystemBubbleInfo : public BaseBubbleInfo {
public:
  SystemBubbleInfo() { kind = kBubbleSystem; }

  void SetText(const std::u16string& value) { text = value; }
  void SetAccounts(const std::vector<std::string>& value) { account_ids = value; }

  std::u16string text;
  std::vector<std::string> account_ids;
  std::string subject_accid;
};
