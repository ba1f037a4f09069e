/*
 * Base of the balance panels: it owns the widgets, the request handling and the counting, while a
 * subclass sets texts and object names through the accessors and decides in ShowBalance what an
 * answer changes.
 */
#pragma once

#include <QWidget>
#include <memory>

#include "foundation/records/bill_basic_info.h"

class BalanceCountUp;
class DelayTimer;
class QLabel;
class QPushButton;

// What the general and the exclusive balance panels share: title, figure
// counting up, a note, an icon and an action button, 392 x 185.
class BalancePanel : public QWidget {
  Q_OBJECT

public:
  explicit BalancePanel(QWidget* parent = nullptr);
  ~BalancePanel() override;

  void SetCountUpTimer(std::unique_ptr<DelayTimer> timer);

  QLabel* TitleLabel() const { return lb_title_; }
  QLabel* BalanceLabel() const { return lb_balance_; }
  QLabel* NoteLabel() const { return lb_note_; }
  QLabel* ImageLabel() const { return lb_image_; }
  QPushButton* ActionButton() const { return btn_action_; }
  QLabel* SpaceLabel() const { return lb_space_; }

signals:
  void SignalSetLbBalanceVal(double value);

public slots:
  void SlotShowTeaBalance(int code, std::u16string msg, const BillBasicInfo& info);
  void SlotSetLbBalanceVal(double value);

protected:
  // Called only for an answer with code 0, so an implementation need not check for failure.
  virtual void ShowBalance(const BillBasicInfo& info) = 0;
  void StartBalanceCountUp(double target);
  void paintEvent(QPaintEvent* event) override;

private:
  // The widgets belong to Qt's parent chain and are not deleted here; only the counter below is
  // owned directly.
  QLabel* lb_title_;
  QLabel* lb_balance_;
  QLabel* lb_note_;
  QLabel* lb_image_;
  QPushButton* btn_action_;
  QLabel* lb_space_;
  std::unique_ptr<BalanceCountUp> count_up_;
};
