/*
 * Builds the row from left to right: the head frame, then a column with the name above the bubble,
 * then a stretch. The inherited builders make the parts and FinishBuild closes the sequence once
 * all are placed. FitBubbleForm must later account for the same vertical sizes the constructor
 * used.
 */
#include "im/ui/bubble/rows/team_left_bubble_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kTeamLeftHeadSize = 34;
constexpr int kTeamLeftHeadFrameWidth = 34;
constexpr int kNameHeight = 18;
constexpr int kNameWidth = 200;
constexpr int kNameGap = 2;
constexpr int kTeamLeftBottomGap = 15;

}  // namespace

TeamLeftBubbleForm::TeamLeftBubbleForm(const std::string& account, QWidget* parent)
    : TeamLeftBubbleForm(std::string(), account, parent) {}

TeamLeftBubbleForm::TeamLeftBubbleForm(const std::string& session_id, const std::string& account,
                                       QWidget* parent)
    : HeadBubbleRow(account, Sender::kPeer, parent), session_id_(session_id) {
  setObjectName("TeamLeftBubbleFormUI");
  QHBoxLayout* across =
      BuildMainFrame<QVBoxLayout>("verticalLayout", {0, 0, 0, kTeamLeftBottomGap}, 0, {});
  across->addWidget(BuildHeadFrame(kTeamLeftHeadSize, kTeamLeftHeadFrameWidth, 0));
  auto* column = MakeFormLayout<QVBoxLayout>("verticalLayout_2", kNameGap, {});
  column->addWidget(BuildNameFrame(kNameHeight, Qt::AlignLeft | Qt::AlignTop));
  GetNameLabel()->setFixedWidth(kNameWidth);
  column->addWidget(BuildBubbleFrame());
  across->addLayout(column);
  // The stretch takes the spare width, which keeps head and column against the left edge.
  across->addStretch();
  FinishBuild();
}

void TeamLeftBubbleForm::FitBubbleForm(BaseBubbleForm* content) {
  // The height around the content: 18 for the name, 2 for the gap and 15 below make 35 pixels.
  FitContent(content, kNameHeight + kNameGap + kTeamLeftBottomGap);
}
