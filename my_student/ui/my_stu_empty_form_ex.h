#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The page in place of an empty student list: in full, a picture, two lines
// and a button to the home page's demands; in the small form of the detail
// panel's lists, a smaller picture and one line.
class MyStuEmptyFormEx : public QWidget {
  Q_OBJECT

public:
  explicit MyStuEmptyFormEx(QWidget* parent = nullptr);

  // Switches to the small form showing text; there is no way back.
  void SetSingleText(const QString& text);

  QLabel* FirstLine() const { return label_2_; }
  QLabel* SecondLine() const { return label_; }
  QPushButton* GrabButton() const { return btn_grab_order_; }

public slots:
  void ClickGrabOrders();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* lb_img_ = nullptr;
  QLabel* label_2_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* btn_grab_order_ = nullptr;
};
