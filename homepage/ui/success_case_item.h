#pragma once

#include <QWidget>

#include "foundation/records/success_case_info.h"

class QFont;
class QLabel;

// One success case: a dotted line, the title with its date, and the text, whose
// height follows its lines.
class SuccessCaseItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kLineHeight = 20;
  static constexpr int kWrapWidth = 710;
  // Separator, title line and margins around the text.
  static constexpr int kExtraHeight = 63;

  explicit SuccessCaseItem(QWidget* parent = nullptr);

  void SetInfo(const SuccessCaseInfo& info);

  QLabel* TitleLabel() const { return lb_title_; }
  QLabel* DateLabel() const { return lb_date_; }
  QLabel* DescLabel() const { return lb_desc_; }

private:
  void AdjustHeight();

  QLabel* lb_title_ = nullptr;
  QLabel* lb_date_ = nullptr;
  QLabel* lb_desc_ = nullptr;
};

// The text's height in the font: a line each, a new one at every line break and
// wherever the running width reaches the wrap width (the last character aside).
int SuccessCaseTextHeight(const QFont& font, const QString& text);
