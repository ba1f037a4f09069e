#pragma once

#include <QString>

// "60秒后重新获取": the seconds left, then the text table's words.
QString CountDownText(int seconds_left);
