#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "im/ui/bubble/base_chat_bubble.h"

// What the fake rows and contents of one test saw.
struct FakeBubbleLog {
  std::vector<std::string> rows_made;                    // "left:<id>", "right:..", "middle"
  std::vector<std::pair<std::string, int>> send_states;  // message id, state
};

// A content as tall as its record's summary length says (at least 20 pixels).
class FakeContent : public BaseBubbleForm {
public:
  FakeContent(const BaseBubbleInfo& info, std::shared_ptr<FakeBubbleLog> log, QWidget* parent)
      : BaseBubbleForm(parent), msg_id_(info.GetMessageId()), log_(std::move(log)) {
    setFixedSize(300, std::max<int>(20, static_cast<int>(info.summary.size())));
  }

  void SetSendState(int state) override { log_->send_states.emplace_back(msg_id_, state); }
  const std::string& MessageId() const { return msg_id_; }

private:
  std::string msg_id_;
  std::shared_ptr<FakeBubbleLog> log_;
};

// A row that is its content plus 16 pixels, as the real rows are.
class FakeRow : public BaseChatBubble {
public:
  FakeRow(std::string side, QWidget* parent) : BaseChatBubble(parent), side_(std::move(side)) {}

  const std::string& Side() const { return side_; }

protected:
  void TakeBubbleForm(BaseBubbleForm* content) override {
    content->setParent(this);
    content->move(0, 8);
    content->show();
  }
  void FitBubbleForm(BaseBubbleForm* content) override { setFixedHeight(content->height() + 16); }

private:
  std::string side_;
};
