#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

class BaseBubbleForm;
class BaseBubbleInfo;

// The row of one message in a bubble list: its side, the sender's head and, inside
// it, the content. The list owns the row; the row owns its content.
class BaseChatBubble : public QWidget {
  Q_OBJECT

public:
  explicit BaseChatBubble(QWidget* parent = nullptr);

  // Takes the content into the row's layout and fits the row's height to it.
  void SetBubbleForm(BaseBubbleForm* content);
  // The content the row holds, null before it has one.
  BaseBubbleForm* GetBubbleForm() const;
  // Shows another message of the kind the row was made for, as a new row would:
  // the content refilled, the sender's head and name when another sender's, the
  // height fitted anew. False, with nothing changed, when the content cannot.
  bool Refill(const BaseBubbleInfo& record, const std::string& sender);

  int64_t GetMessageTime() const { return message_time_; }
  void SetMessageTime(int64_t time_ms) { message_time_ = time_ms; }

protected:
  // Puts the content into the row's layout.
  virtual void TakeBubbleForm(BaseBubbleForm* content) = 0;
  // Sizes the row, and the content where the row decides its size, to the content.
  virtual void FitBubbleForm(BaseBubbleForm* content) = 0;
  // A row that shows its sender shows this one from now on.
  virtual void SetSender(const std::string& /*account*/) {}

private:
  QPointer<BaseBubbleForm> content_;
  int64_t message_time_ = 0;
};
