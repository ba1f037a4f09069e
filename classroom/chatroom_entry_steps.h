#pragma once

// Counts the IM chat room's entry steps: four server connections without one
// finishing, or a fourth authorisation without one finishing, fail the entry.
class ChatroomEntrySteps {
public:
  enum Step { kInit = 1, kConnecting = 2, kConnected = 3, kAuthing = 4, kAuthDone = 5 };
  enum Outcome { kGoOn, kConnectingFailed, kAuthingFailed };

  Outcome OnStep(int step);

private:
  int connecting_ = 0;
  int authing_ = 0;
};
