/*
 * Leads one form through a list of records. The form's closed callback runs SlotCloseSelf, which
 * loads the next record or, after the last, closes the dialog; until then closeEvent refuses to
 * close it.
 */
#include "lesson/core/ui/evaluate_dialog.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"

EvaluateDialog::EvaluateDialog(std::vector<BillInfo> records, std::function<void()> on_all_rated,
                               QWidget* parent)
    : QDialog(parent), records_(std::move(records)), on_all_rated_(std::move(on_all_rated)) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QObject::tr("TEA_EVALUATE_DIALOG_WINDOW_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 8);
  const auto& make_form = GetLessonWindowFunctions().makeEvaluateForm;
  if (!make_form || records_.empty()) {
    return;
  }
  // The first record is shown from here, which is why current_index_ starts at 0.
  form_ = make_form(records_.front(), this, [this] { SlotCloseSelf(); });
  if (form_.widget) {
    layout->addWidget(form_.widget);
    ApplyShadowEffect(GetGreyShadowEffect(0.5), form_.widget);
  }
}

void EvaluateDialog::SlotCloseSelf() {
  if (closing_) {
    return;
  }
  // With three records the first two calls show indexes 1 and 2; the third reaches 3 and finishes.
  ++current_index_;
  if (current_index_ < records_.size()) {
    if (form_.setBillInfo) {
      form_.setBillInfo(records_[current_index_]);
    }
    return;
  }
  if (on_all_rated_) {
    on_all_rated_();
  }
  // Must be set before close(), which runs closeEvent at once and would otherwise be refused.
  closing_ = true;
  close();
}

void EvaluateDialog::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
}
