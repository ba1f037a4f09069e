#pragma once

#include <QString>

#include <QMargins>

class QFrame;
class QLabel;
class QWidget;

// The look the message boxes share: the product name as window title, the
// application icon, and the soft black shadow on the inner frame.
namespace dialog_look {

QString ProductName();
void SetTitleAndIcon(QWidget* dialog);
// The inner frame "fr_1" that fills the dialog inside the margins left for its
// shadow, shadowed.
QFrame* AddShadowFrame(QWidget* dialog, const QMargins& margins);
// Title bar "wid_title" of the height with its plain-text title label
// "lb_text_6" (elided when too long), inner margins 20 left and right.
QWidget* NewTitleBar(QWidget* parent, int height, QLabel** title_label);
// Grows the fixed-size box downwards until its word-wrapped text fits, up to
// the label's maximum height; a longer text stays elided.
void GrowToFitText(QWidget* box, QLabel* text);

}  // namespace dialog_look
