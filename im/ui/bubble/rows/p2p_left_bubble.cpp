/*
 * Places the head and then the content from the left, with a closing stretch that keeps both
 * there.
 */
#include "im/ui/bubble/rows/p2p_left_bubble.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kHeadSize = 34;
constexpr int kHeadFrameWidth = 35;
constexpr int kBottomGap = 15;

}  // namespace

P2PLeftBubble::P2PLeftBubble(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, Sender::kPeer, parent) {
  setObjectName("P2PLeftBubbleFormUI");
  QHBoxLayout* across = BuildMainFrame<QVBoxLayout>("verticalLayout", {0, 0, 0, kBottomGap}, 0, {});
  across->addWidget(BuildHeadFrame(kHeadSize, kHeadFrameWidth, 0));
  across->addWidget(BuildBubbleFrame());
  across->addStretch();
  FinishBuild();
}

// The gap is also the outer layout's bottom margin, and the two must agree: content 50 high gives
// a row of 65.
void P2PLeftBubble::FitBubbleForm(BaseBubbleForm* content) { FitContent(content, kBottomGap); }
