#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;
class QStackedWidget;

// The small panel with which the teacher applies for a trial course: the apply
// page, or the submitted page when an application is already pending. It is
// hidden, never destroyed, when closed.
class ApplyTrialCourseFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum Page { kApplyPage = 0, kSubmittedPage = 1 };

  explicit ApplyTrialCourseFormEx(QWidget* parent);
  ApplyTrialCourseFormEx(int width, int height, QWidget* parent);

  // Called with true on every show and false on every close.
  void SetResultCallback(std::function<void(bool)> callback);
  // Asks whether an application is pending; the answer shows the panel.
  void CheckApplyStatus();

  int CurrentPage() const;
  QPushButton* ApplyButton() const { return btn_apply_trial_course_; }
  QPushButton* LaterButton() const { return btn_apply_secondary_; }
  QPushButton* OkButton() const { return btn_success_ok_; }

signals:
  void SignalDealApplyTialCourse(int code, std::u16string message);
  void SignalTrialCourseHadApplied(int code, std::u16string message, bool applying);

public slots:
  void SlotApplyTialCourse();
  void SlotDealApplyTialCourse(int code, std::u16string message);
  void SlotTrialCourseHadApplied(int code, std::u16string message, bool applying);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* BuildApplyPage();
  QWidget* BuildSubmittedPage();

  QStackedWidget* stacked_;
  QPushButton* btn_apply_secondary_ = nullptr;
  QPushButton* btn_apply_trial_course_ = nullptr;
  QPushButton* btn_success_ok_ = nullptr;
  std::function<void(bool)> result_callback_;
};
