/*
 * Turns amounts and times into the text the bill windows show, and makes the labels that hold
 * outside text. The functions keep no state. Amounts are written through Fixed, which ignores the
 * locale and groups no digits.
 */
#include "bill/ui/bill_texts.h"

#include <QLabel>
#include <cmath>

#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"

namespace BillTexts {

namespace {

// Beyond this many fen a double no longer holds every whole fen.
constexpr double kMaxExactFen = 9.0e15;

}  // namespace

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// 12.5 gives "+12.50", 0 gives "0.00", and -3 gives "-3.00" with the minus from the number itself.
QString SignedYuan(double value) { return (value > 0 ? "+" : "") + Fixed(value, 2); }

double FenDifference(double total, double part) {
  const double total_fen = std::round(total * 100.0);
  const double part_fen = std::round(part * 100.0);
  // Rounding to whole fen gains nothing at this size, so large amounts are subtracted as they are.
  if (std::fabs(total_fen) > kMaxExactFen || std::fabs(part_fen) > kMaxExactFen) {
    return total - part;
  }
  // For 0.3 and 0.1 this is (30 - 10) / 100 = 0.2, where plain subtraction gives
  // 0.19999999999999998.
  return static_cast<double>(static_cast<int64_t>(total_fen) - static_cast<int64_t>(part_fen)) /
         100.0;
}

QString LocalMinuteText(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return QString::fromStdU16String(FormatWString(u"%04d-%02d-%02d %02d:%02d", fields.year,
                                                 fields.month, fields.day_of_month, fields.hour,
                                                 fields.minute));
}

QLabel* PlainLabel(QWidget* parent, const QString& object_name) {
  auto* label = new QLabel(parent);
  // QLabel's default format guesses, and would render a string that looks like HTML as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(object_name);
  return label;
}

}  // namespace BillTexts
