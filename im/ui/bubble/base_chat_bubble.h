#pragma once

#include <QWidget>
#include <cstdint>

class BaseBubbleForm;

// The row of one message in a bubble list: its side, the sender's head and, inside
// it, the content. The list owns the row; the row owns its content.
class BaseChatBubble : public QWidget {
  Q_OBJECT

public:
  explicit BaseChatBubble(QWidget* parent = nullptr);

  // Takes the content into the row's layout and fixes the row's height from it.
  virtual void SetBubbleForm(BaseBubbleForm* content) = 0;

  int64_t GetMessageTime() const { return message_time_; }
  void SetMessageTime(int64_t time_ms) { message_time_ = time_ms; }

private:
  int64_t message_time_ = 0;
};
