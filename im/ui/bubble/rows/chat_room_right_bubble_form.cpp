/*
 * Lays out the teacher's row with a leading stretch, then the column of name and content, then the
 * head, so that everything sits at the right. The head and name measures come from
 * ChatRoomLeftBubble, so a change there alters both rows. FinishBuild comes last, once the frames
 * exist and carry their names.
 */
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "im/ui/bubble/base_bubble_form.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"

namespace {

constexpr int kChatRoomRightHeadGap = 9;
constexpr int kRightEdgeGap = 12;

}  // namespace

ChatRoomRightBubbleForm::ChatRoomRightBubbleForm(const std::string& account, QWidget* parent)
    : HeadBubbleRow(account, Sender::kTeacher, parent) {
  setObjectName("ChatRoomRightBubbleFormUI");
  QHBoxLayout* across = BuildMainFrame<QVBoxLayout>("verticalLayout", {0, 0, kRightEdgeGap, 0},
                                                    kChatRoomRightHeadGap, {});
  across->addStretch();
  auto* column = MakeFormLayout<QVBoxLayout>("verticalLayout_3", 0, {});
  column->addWidget(
      BuildNameFrame(ChatRoomLeftBubble::kNameStripHeight, Qt::AlignRight | Qt::AlignTop));
  auto* content_row = MakeFormLayout<QHBoxLayout>("horizontalLayout_2", 0, {});
  content_row->addStretch();
  content_row->addWidget(BuildBubbleFrame());
  column->addLayout(content_row);
  across->addLayout(column);
  across->addWidget(BuildHeadFrame(ChatRoomLeftBubble::kHeadSize,
                                   ChatRoomLeftBubble::kHeadFrameWidth,
                                   ChatRoomLeftBubble::kHeadTop));

  setMinimumHeight(ChatRoomLeftBubble::kHeadSize);
  // BuildNameFrame named this label lb_name; the new name has to be set after that call and before
  // the style refresh in FinishBuild.
  GetNameLabel()->setObjectName("lb_chat_room_text_701");
  FinishBuild();
}

void ChatRoomRightBubbleForm::FitBubbleForm(BaseBubbleForm* content) {
  // The name strip adds to the height: content 60 high gives a row of 80.
  FitContent(content, ChatRoomLeftBubble::kNameStripHeight);
}
