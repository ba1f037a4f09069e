/*
 * Lays the row out against the right edge: a leading stretch, the bubble, then the head frame,
 * with FinishBuild called after the last part is placed.
 */
#include "im/ui/bubble/rows/team_right_bubble_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kTeamRightHeadSize = 34;
constexpr int kTeamRightHeadFrameWidth = 50;
constexpr int kRightMargin = 10;
constexpr int kTeamRightBottomGap = 15;
constexpr int kTeamRightHeadGap = 4;

}  // namespace

TeamRightBubbleForm::TeamRightBubbleForm(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, Sender::kTeacher, parent) {
  setObjectName("TeamRightBubbleFormUI");
  QHBoxLayout* across = BuildMainFrame<QVBoxLayout>(
      "verticalLayout", {0, 0, kRightMargin, kTeamRightBottomGap}, kTeamRightHeadGap, {});
  // It must come first: it takes the spare width and so pushes bubble and head to the right.
  across->addStretch();
  across->addWidget(BuildBubbleFrame());
  across->addWidget(BuildHeadFrame(kTeamRightHeadSize, kTeamRightHeadFrameWidth, 0));
  FinishBuild();
}

void TeamRightBubbleForm::FitBubbleForm(BaseBubbleForm* content) {
  // No name stands above the bubble, so the bottom margin is the only extra height.
  FitContent(content, kTeamRightBottomGap);
}
