/*
 * Builds the count-down text and swaps label and button: at 1 the label shows, at 0 the button
 * does.
 */
#include "login/ui/count_down_text.h"

#include <QLabel>

#include "foundation/literal_text.h"

QString CountDownText(int seconds_left) {
  return QString::number(seconds_left) + GetLiteralText("reget_by_second");
}

void ShowCountDown(QLabel* label, QWidget* button, int seconds_left) {
  const bool counting = seconds_left > 0;
  label->setText(CountDownText(seconds_left));
  label->setVisible(counting);
  button->setVisible(!counting);
}
