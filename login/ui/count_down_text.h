#pragma once

#include <QString>

class QLabel;
class QWidget;

// "60秒后重新获取": the seconds left, then the text table's words.
QString CountDownText(int seconds_left);
// One step of a count-down beside its button: the label counts while seconds
// are left, and the button comes back at 0.
void ShowCountDown(QLabel* label, QWidget* button, int seconds_left);
