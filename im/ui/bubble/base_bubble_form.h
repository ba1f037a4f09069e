#pragma once

#include <QWidget>

// Send outcomes of one of the teacher's own messages, as the lists report them.
enum BubbleSendOutcome : int {
  kBubbleOutcomeSent = 1,
  kBubbleOutcomeFailed = 2,
  kBubbleOutcomeNotInTeam = 3,
};

// The content of one message (text, picture, voice, file, call record, system
// line, reminder) inside its row. Every content keeps its own copy of its record.
class BaseBubbleForm : public QWidget {
  Q_OBJECT

public:
  explicit BaseBubbleForm(QWidget* parent = nullptr);

  virtual void SetSendState(int state) = 0;

protected:
  // The toast the one-to-one and team contents show for a failed send; nothing
  // for a sent message or an unknown state.
  static void ShowSendStateToast(int state);
};
