/*
 * Lays out a chat room conversation row by row, without the list form, and registers it as a page.
 * AddText chooses the row's side from the account, builds the content and passes both to AddRow,
 * which joins them in the layout. The demo peers are set up before any row is created, so names
 * can be answered as soon as a row asks for them.
 */
#include <QVBoxLayout>
#include <string>

#include "gallery.h"
#include "gallery_im_peers.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"
#include "im/ui/bubble/contents/chat_room_system_bubble_form.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"

namespace {

constexpr int kListWidth = 480;

// Adding the row to the layout gives it to the layout's host widget. The content comes last, so it
// is set into a row that already has its fixed width and its parent.
void AddRow(QVBoxLayout* list, BaseChatBubble* row, BaseBubbleForm* content) {
  row->setFixedWidth(kListWidth);
  list->addWidget(row);
  row->SetBubbleForm(content);
}

RichTextBubbleInfo Text(const std::string& text, int direction) {
  RichTextBubbleInfo info;
  info.SetText(text);
  info.SetDirection(direction);
  return info;
}

void AddText(QVBoxLayout* list, const std::string& account, const std::string& text) {
  // The account alone decides the side: "t_wang" is the viewer here and gets the right row, any
  // other account the left one. The same flag sets the record's direction, which keeps row and
  // content in agreement.
  const bool own = account == "t_wang";
  // The cast gives the conditional a common type, since pointers to two sibling classes do not
  // convert to each other.
  BaseChatBubble* row = own ? static_cast<BaseChatBubble*>(new ChatRoomRightBubbleForm(account))
                            : new ChatRoomLeftBubble(account);
  AddRow(list, row, new ChatRoomRichTextBubbleForm(Text(text, own ? kBubbleOwn : kBubbleReceived)));
}

// A group-class chat: a system line across the middle, students' texts at the
// left (one name with markup, one long text that wraps) and the teacher's at the right.
QWidget* MakeChatRoomConversation() {
  AnswerDemoPeersAtOnce();
  auto* host = new QWidget;
  host->setObjectName("chat_room_host");
  host->setStyleSheet("QWidget#chat_room_host{background-color:#ffffff;}");
  auto* list = new QVBoxLayout(host);
  list->setContentsMargins(0, 10, 0, 10);
  list->setSpacing(0);
  SystemBubbleInfo system;
  system.SetText(u"老师开启了全体禁言");
  AddRow(list, new MiddleBubbleForm(), new ChatRoomSystemBubbleForm(system));
  AddText(list, "s_lin", "老师好！");
  AddText(list, "t_wang", "同学们好，今天我们复习二次函数。");
  AddText(list, "s_zhao",
          "老师，第三题的顶点坐标我算出来是 (2, -1)，可是答案写的是 (-2, 1)，"
          "是不是符号弄反了？");
  AddText(list, "t_wang", "对");
  // The stretch takes up spare height, so the rows stay packed at the top when the host is taller
  // than they are.
  list->addStretch();
  return host;
}

const bool kRegistered = RegisterGalleryPage("im_chat_room_rows", &MakeChatRoomConversation);

}  // namespace
