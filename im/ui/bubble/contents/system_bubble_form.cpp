#include "im/ui/bubble/contents/system_bubble_form.h"

SystemBubbleForm::SystemBubbleForm(const SystemBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

void SystemBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void SystemBubbleForm::AddName(const std::u16string& name) { names_ += name; }
