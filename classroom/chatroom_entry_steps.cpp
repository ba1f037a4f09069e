/*
 * Keeps two running counts of the chat room's entry steps and reports when either has gone on too
 * long; steps it does not know change nothing.
 */
#include "classroom/chatroom_entry_steps.h"

namespace {
constexpr int kEntryStepsConnectingLimit = 4;
constexpr int kEntryStepsAuthingLimit = 3;
}  // namespace

ChatroomEntrySteps::Outcome ChatroomEntrySteps::OnStep(int step) {
  switch (step) {
    case kConnecting:
      ++connecting_;
      return connecting_ >= kEntryStepsConnectingLimit ? kConnectingFailed : kGoOn;
    case kConnected:
      connecting_ = 0;
      return kGoOn;
    case kAuthing: {
      // Tested before counting, so attempts one to three see 0, 1 and 2 and go on, and the fourth
      // sees 3 and fails.
      bool failed = authing_ >= kEntryStepsAuthingLimit;
      ++authing_;
      return failed ? kAuthingFailed : kGoOn;
    }
    case kAuthDone:
      authing_ = 0;
      connecting_ = 0;
      return kGoOn;
    default:
      return kGoOn;
  }
}
