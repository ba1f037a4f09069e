#include "im/ui/bubble/rows/team_right_bubble_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kHeadSize = 34;
constexpr int kHeadFrameWidth = 50;
constexpr int kRightMargin = 10;
constexpr int kBottomGap = 15;
constexpr int kHeadGap = 4;

}  // namespace

TeamRightBubbleForm::TeamRightBubbleForm(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, parent) {
  setObjectName("TeamRightBubbleFormUI");
  QHBoxLayout* across =
      BuildMainFrame<QVBoxLayout>("verticalLayout", {0, 0, kRightMargin, kBottomGap}, kHeadGap, {});
  across->addStretch();
  across->addWidget(BuildBubbleFrame());
  across->addWidget(BuildHeadFrame(kHeadSize, kHeadFrameWidth, 0));
  FinishBuild();
}

void TeamRightBubbleForm::SetBubbleForm(BaseBubbleForm* content) {
  PlaceContent(content, kBottomGap);
}
