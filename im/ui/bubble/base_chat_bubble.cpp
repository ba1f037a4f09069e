#include "im/ui/bubble/base_chat_bubble.h"

namespace {

constexpr int kInitialWidth = 480;
constexpr int kInitialHeight = 20;

}  // namespace

BaseChatBubble::BaseChatBubble(QWidget* parent) : QWidget(parent) {
  setFixedSize(kInitialWidth, kInitialHeight);
}
