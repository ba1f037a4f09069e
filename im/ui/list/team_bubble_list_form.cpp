/*
 * Supplies the rows of a team chat and hands the team id, session type and label height to the
 * history list, which does the ordering, labels, history and picture loading.
 */
#include "im/ui/list/team_bubble_list_form.h"

#include "im/model/session_type.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"
#include "im/ui/bubble/rows/team_left_bubble_form.h"
#include "im/ui/bubble/rows/team_right_bubble_form.h"

namespace {

constexpr int kTeamLabelHeight = 30;

}  // namespace

TeamBubbleListForm::TeamBubbleListForm(const std::string& team_id, int width, int /*height*/)
    : HistoryBubbleListForm(team_id, width, kSessionTypeTeam, kTeamLabelHeight) {}

BaseChatBubble* TeamBubbleListForm::CreateLeftBubble(const std::string& session_id,
                                                     const std::string& sender) {
  // The left row gets the team id besides the sender, unlike the right row, so the two ids must
  // not be swapped: both are plain strings.
  return new TeamLeftBubbleForm(session_id, sender, this);
}

BaseChatBubble* TeamBubbleListForm::CreateMiddleBubble() { return new MiddleBubbleForm(this); }

BaseChatBubble* TeamBubbleListForm::CreateRightBubble(const std::string& /*session_id*/,
                                                      const std::string& sender) {
  return new TeamRightBubbleForm(sender, this);
}
