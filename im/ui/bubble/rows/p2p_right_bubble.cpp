/*
 * Pushes the content and then the head to the right with a leading stretch. The outer layout holds
 * the gap below, while the main frame's own margins hold the gap at the right edge.
 */
#include "im/ui/bubble/rows/p2p_right_bubble.h"

#include <QFrame>
#include <QHBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kP2pRightHeadSize = 34;
constexpr int kP2pRightHeadFrameWidth = 34;
constexpr int kP2pRightBottomGap = 15;
constexpr int kP2pRightBubbleRightEdgeGap = 26;
constexpr int kP2pRightBubbleHeadGap = 4;

}  // namespace

P2PRightBubble::P2PRightBubble(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, Sender::kTeacher, parent) {
  setObjectName("P2PRightBubbleFormUI");
  QHBoxLayout* across =
      BuildMainFrame<QHBoxLayout>("horizontalLayout_2", {0, 0, 0, kP2pRightBottomGap},
                                  kP2pRightBubbleHeadGap, {0, 0, kP2pRightBubbleRightEdgeGap, 0});
  across->addStretch();
  across->addWidget(BuildBubbleFrame());
  across->addWidget(BuildHeadFrame(kP2pRightHeadSize, kP2pRightHeadFrameWidth, 0));
  FinishBuild();
}

void P2PRightBubble::FitBubbleForm(BaseBubbleForm* content) {
  // Adds the same gap that the outer layout keeps free, so the content retains its full height.
  FitContent(content, kP2pRightBottomGap);
}
