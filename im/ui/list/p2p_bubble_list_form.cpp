/*
 * Supplies the rows of a one-to-one chat and the content for error-book records. Time order,
 * labels, history and pictures come from the history list, which gets the session type and label
 * height through the constructor. RowAccount settles whose account a row stands for.
 */
#include "im/ui/list/p2p_bubble_list_form.h"

#include "im/model/session_type.h"
#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"
#include "im/ui/bubble/rows/p2p_left_bubble.h"
#include "im/ui/bubble/rows/p2p_middle_bubble_form.h"
#include "im/ui/bubble/rows/p2p_right_bubble.h"
#include "im/model/bubble_record_kinds.h"

namespace {

constexpr int kP2PLabelHeight = 35;

}  // namespace

P2PBubbleListForm::P2PBubbleListForm(const std::string& session_id, int width, int /*height*/)
    : HistoryBubbleListForm(session_id, width, kSessionTypeP2P, kP2PLabelHeight) {}

BaseChatBubble* P2PBubbleListForm::CreateLeftBubble(const std::string& /*session_id*/,
                                                    const std::string& sender) {
  return new P2PLeftBubble(sender, this);
}

BaseChatBubble* P2PBubbleListForm::CreateMiddleBubble() { return new P2PMiddleBubbleForm(this); }

BaseChatBubble* P2PBubbleListForm::CreateRightBubble(const std::string& /*session_id*/,
                                                     const std::string& sender) {
  return new P2PRightBubble(sender, this);
}

std::string P2PBubbleListForm::RowAccount(const BaseBubbleInfo& record) const {
  const int direction = record.GetDirection();
  // With the session id "bob", a received record gives "bob" whatever sender it names, while an
  // own or centred record gives the sender stored in it. This relies on the session id being the
  // peer's account.
  return direction == kBubbleOwn || direction == kBubbleCentred ? record.GetSenderAccid()
                                                                : GetSessionId();
}

BaseBubbleForm* P2PBubbleListForm::CreateErrorBookContent(const ErrorBookBubbleInfo& info) {
  return new ErrorBookTipBubbleForm(info, this);
}
