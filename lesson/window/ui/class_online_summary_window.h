#pragma once

#include <cstdint>

#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QLineEdit;
class QPushButton;

// Asks the teacher for a one-sentence summary of the lesson that ended, which
// becomes its title for the student's review. It closes once the service has
// taken the summary; a refusal shows the service's message and keeps the text.
class ClassOnlineSummaryWindow : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 220;
  static constexpr int kMaxLength = 224;
  static constexpr int kToastSeconds = 3;

  explicit ClassOnlineSummaryWindow(uint64_t course_id, QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // Another lesson's summary: the field starts empty and answers for the
  // earlier course no longer count.
  void SetCourseId(uint64_t course_id);
  uint64_t CourseId() const { return course_id_; }

  QLineEdit* SummaryField() const { return field_; }
  QPushButton* OkButton() const { return ok_; }

signals:
  void SignalCloseWin();

public slots:
  void SlotCloseWin();
  void SlotClickConfirm();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void OnSummaryAnswer(RequestGeneration::Ticket ticket, int code, const std::u16string& message);

  uint64_t course_id_;
  RequestGeneration answers_;
  QLineEdit* field_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Raises the open summary window for this course, or opens one.
void ShowSummaryWindow(uint64_t course_id);
ClassOnlineSummaryWindow* GetSummaryWindow();
