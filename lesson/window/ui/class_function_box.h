#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// A hint with one action button over the lesson; the caller sets both texts
// and the action, which runs once when the button is pressed.
class ClassFunctionBox : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 409;
  static constexpr int kHeight = 190;

  explicit ClassFunctionBox(QWidget* parent = nullptr);

  void SetTipText(const std::u16string& text);
  void SetButtonText(const std::u16string& text);
  // Keeps only this action (an empty one clears it) and shows the box at the
  // global position.
  void ShowAt(const QPoint& position, std::function<void()> action);

  QLabel* TipLabel() const { return tip_; }
  QPushButton* ActionButton() const { return button_; }

public slots:
  void SlotBtnClicked();

private:
  QLabel* tip_;
  QPushButton* button_;
  std::function<void()> action_;
};
