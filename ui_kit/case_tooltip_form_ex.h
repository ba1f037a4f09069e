#pragma once

#include <QWidget>

class QLabel;

// The one floating tooltip of the process; its owners move, show and hide it.
class CaseTooltipFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kLineLimit = 286;
  static constexpr int kPixelSize = 13;
  static constexpr int kPadding = 14;

  static CaseTooltipFormEx* GetInstance();
  // Null until GetInstance built it.
  static CaseTooltipFormEx* GetExisting();

  explicit CaseTooltipFormEx(QWidget* parent = nullptr);

  // Wraps the text (the line breaks go into the caller's string) and sizes the
  // window to it; nothing happens while the tooltip has not been built.
  static void SetTipText(QString& text);

  QLabel* GetLabel() const { return label_; }

private:
  void ApplyText(QString& text);

  QLabel* label_;
};
