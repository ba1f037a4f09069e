/*
 * Lays out a peer's row from left to right: the head, then a column with the name strip above the
 * content. BuildMainFrame has to run first, because the other builders parent their frames to the
 * one it makes. The stretches take the spare width and keep everything at the left.
 */
#include "im/ui/bubble/rows/chat_room_left_bubble.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kHeadGap = 5;
constexpr int kLeftEdgeGap = 9;

}  // namespace

ChatRoomLeftBubble::ChatRoomLeftBubble(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, Sender::kPeer, parent) {
  setObjectName("ChatRoomLeftBubbleFormUI");
  QHBoxLayout* across =
      BuildMainFrame<QVBoxLayout>("verticalLayout", {}, kHeadGap, {kLeftEdgeGap, 0, 0, 0});
  across->addWidget(BuildHeadFrame(kHeadSize, kHeadFrameWidth, kHeadTop));
  auto* column = MakeFormLayout<QVBoxLayout>("verticalLayout_3", 0, {});
  column->addWidget(BuildNameFrame(kNameStripHeight, Qt::AlignLeft | Qt::AlignTop));
  auto* content_row = MakeFormLayout<QHBoxLayout>("horizontalLayout_2", 0, {});
  content_row->addWidget(BuildBubbleFrame());
  content_row->addStretch();
  column->addLayout(content_row);
  across->addLayout(column);
  across->addStretch();

  // Holds until content is fitted; FitContent's fixed height then replaces it.
  setMinimumHeight(kHeadSize);
  FinishBuild();
}

void ChatRoomLeftBubble::FitBubbleForm(BaseBubbleForm* content) {
  FitContent(content, kNameStripHeight);
}
