#pragma once

#include <QWidget>
#include <functional>
#include <string>

// The form a hint panel embeds: a form of a higher subsystem (the error-book
// name form) that answers with an outcome (0 confirmed, 1 cancelled) and a name.
// The subsystem that owns the form registers its maker at start-up.
class HintTipForm : public QWidget {
  Q_OBJECT

public:
  using ConfirmCallback = std::function<void(int outcome, const std::u16string& name)>;
  using Maker = std::function<HintTipForm*()>;

  using QWidget::QWidget;

  virtual void SetConfirmCallback(const ConfirmCallback& callback) = 0;

  static void SetMaker(Maker maker);
  // A new form without parent, or null while no subsystem registered one.
  static HintTipForm* Make();
};
