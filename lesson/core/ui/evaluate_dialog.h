#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "foundation/records/bill_info.h"
#include "lesson/core/lesson_window_functions.h"

class QCloseEvent;

// Walks the teacher through every unrated lesson, one record after the other,
// in one evaluation form; it cannot be closed before the last one is rated.
class EvaluateDialog : public QDialog {
  Q_OBJECT

public:
  static constexpr int kWidth = 392;
  static constexpr int kHeight = 492;

  // records must not be empty; the form comes from the lesson window's table.
  EvaluateDialog(std::vector<BillInfo> records, std::function<void()> on_all_rated,
                 QWidget* parent);

  size_t CurrentIndex() const { return current_index_; }
  QWidget* Form() const { return form_.widget; }

public slots:
  void SlotCloseSelf();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  std::vector<BillInfo> records_;
  size_t current_index_ = 0;
  EvaluateFormHandle form_;
  std::function<void()> on_all_rated_;
  bool closing_ = false;
};
