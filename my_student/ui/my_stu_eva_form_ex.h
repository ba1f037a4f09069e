#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/records/evaluate_info.h"

class QLabel;
class QPushButton;

// One row of a student's lesson records: title, subject, grade and start time,
// with buttons to the lesson's evaluation and to its notes.
class MyStuEvaFormEx : public QWidget {
  Q_OBJECT

public:
  explicit MyStuEvaFormEx(QWidget* parent = nullptr);

  void SetEvaluateInfo(EvaluateInfo info);

  QLabel* Title() const { return lb_title_; }
  QLabel* Subject() const { return lb_subject_; }
  QLabel* Time() const { return lb_time_; }
  QPushButton* AppraiseButton() const { return btn_open_appraise_; }
  QPushButton* NoteButton() const { return btn_open_note_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private slots:
  void SlotOpenAppraise();
  void SlotOpenNote();

private:
  int64_t course_id_ = 0;
  double score_ = 0;
  std::u16string evaluation_;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_subject_ = nullptr;
  QLabel* lb_grade_ = nullptr;
  QLabel* lb_time_ = nullptr;
  QPushButton* btn_open_note_ = nullptr;
  QPushButton* btn_open_appraise_ = nullptr;
};
