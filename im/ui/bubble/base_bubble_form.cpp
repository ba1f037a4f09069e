/*
 * Gives message contents their defaults: Refill refuses unless overridden, and a shared helper
 * turns the two failed send outcomes into a three-second toast.
 */
#include "im/ui/bubble/base_bubble_form.h"

#include "ui_kit/message_facade.h"

namespace {

constexpr int kToastSeconds = 3;

}  // namespace

BaseBubbleForm::BaseBubbleForm(QWidget* parent) : QWidget(parent) {}

bool BaseBubbleForm::Refill(const BaseBubbleInfo& /*record*/) { return false; }

void BaseBubbleForm::ShowSendStateToast(int state) {
  if (state == kBubbleOutcomeFailed) {
    ShowToast(u"发送失败", kToastSeconds);
  } else if (state == kBubbleOutcomeNotInTeam) {
    ShowToast(u"您已退出该群或该群已解散，无法发送消息", kToastSeconds);
  }
}
