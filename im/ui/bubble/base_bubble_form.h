#pragma once

#include <QWidget>

class BaseBubbleInfo;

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
  // Shows another message of the content's kind in its place, as a new content
  // would, nothing of the last one kept (a kept row refilled while scrolling);
  // false, with nothing changed, when this content cannot.
  virtual bool Refill(const BaseBubbleInfo& record);

protected:
  // The toast the one-to-one and team contents show for a failed send; nothing
  // for a sent message or an unknown state.
  static void ShowSendStateToast(int state);
};
