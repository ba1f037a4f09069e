#pragma once

#include <QWidget>

class BillMainFormEx;
class QStackedLayout;

// Page 6 of the main window: the bill main form and the page's entry points.
class BillEntrance : public QWidget {
  Q_OBJECT

public:
  explicit BillEntrance(QWidget* parent = nullptr);

  void ShowBillPage();
  void GoBackward();
  void GoForward();
  void StopBannerAnimations();
  void SetBackgroundStyle(const QString& name);

  BillMainFormEx* MainForm() const { return main_form_; }

private:
  QStackedLayout* stack_;
  BillMainFormEx* main_form_;
};
