/*
 * Feeds sequences of step numbers to a fresh counter and checks the outcome of the last step only.
 */
#include <gtest/gtest.h>

#include <vector>

#include "classroom/chatroom_entry_steps.h"

namespace {

TEST(ChatroomEntrySteps, FailsOnTheFourthUnfinishedStep) {
  using S = ChatroomEntrySteps;
  struct Case {
    const char* name;
    std::vector<int> steps;
    S::Outcome last;
  };
  // Three repeats are still allowed and the fourth fails. In 2, 2, 2, 4, 4, 4, 5, 2 the 5 clears
  // both counts, so the final 2 counts as the first again.
  const std::vector<Case> cases = {
      {"connections each finished", {2, 3, 2, 3, 2, 3, 2}, S::kGoOn},
      {"four connections in a row", {2, 2, 2, 2}, S::kConnectingFailed},
      {"three authorisations", {4, 4, 4}, S::kGoOn},
      {"fourth authorisation", {4, 4, 4, 4}, S::kAuthingFailed},
      {"authorisation done resets both", {2, 2, 2, 4, 4, 4, 5, 2}, S::kGoOn},
      {"other steps count nothing", {1, 2, 2, 2, 6}, S::kGoOn},
  };
  for (const Case& c : cases) {
    ChatroomEntrySteps steps;
    S::Outcome outcome = S::kGoOn;
    for (int step : c.steps) {
      outcome = steps.OnStep(step);
    }
    EXPECT_EQ(outcome, c.last) << c.name;
  }
}

}  // namespace
