#include "login/ui/count_down_text.h"

#include "foundation/literal_text.h"

QString CountDownText(int seconds_left) {
  return QString::number(seconds_left) + GetLiteralText("reget_by_second");
}
