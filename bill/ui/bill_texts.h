#pragma once

#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

// How the bill windows write money, minutes and times.
namespace BillTexts {

// Fixed notation with the decimals.
QString Fixed(double value, int decimals);
// "+" and two decimals for a value above 0, else two decimals with its own sign.
QString SignedYuan(double value);
// total - part, worked out in whole fen so that the shown difference never
// carries float drift (100.1 - 80.05 shows 20.05).
double FenDifference(double total, double part);
// Local time as "YYYY-MM-DD hh:mm".
QString LocalMinuteText(int64_t unix_seconds);
// A label for text from outside: shown as plain text, never as markup.
QLabel* PlainLabel(QWidget* parent, const QString& object_name);

}  // namespace BillTexts
