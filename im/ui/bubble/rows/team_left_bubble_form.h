#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// Another member's message in a team chat: a 34-pixel head at the left, the
// member's display name above the content.
class TeamLeftBubbleForm : public HeadBubbleRow {
  Q_OBJECT

public:
  explicit TeamLeftBubbleForm(const std::string& account, QWidget* parent = nullptr);
  TeamLeftBubbleForm(const std::string& session_id, const std::string& account,
                     QWidget* parent = nullptr);

  const std::string& GetSessionId() const { return session_id_; }

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;

private:
  std::string session_id_;
};
