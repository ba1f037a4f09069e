/*
 * Builds the shared tooltip window on first request and fits it to each new text. SetTipText works
 * on the instance that GetInstance stored, and ApplyText wraps the string, fills the label and
 * copies the label's size to the window.
 */
#include "ui_kit/case_tooltip_form_ex.h"

#include <QColor>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/style_refresh.h"

namespace {

// Returns a reference to the pointer, so GetInstance can store the new object through it.
CaseTooltipFormEx*& Instance() {
  static CaseTooltipFormEx* instance = nullptr;
  return instance;
}

}  // namespace

CaseTooltipFormEx* CaseTooltipFormEx::GetInstance() {
  if (Instance() == nullptr) {
    Instance() = new CaseTooltipFormEx();
  }
  return Instance();
}

CaseTooltipFormEx* CaseTooltipFormEx::GetExisting() { return Instance(); }

CaseTooltipFormEx::CaseTooltipFormEx(QWidget* parent) : QWidget(parent), label_(new QLabel) {
  setObjectName("CaseTooltipForm");
  resize(558, 377);
  setWindowTitle("Form");
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout_2");
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  label_->setTextFormat(Qt::PlainText);
  label_->setFont(InterfaceFont(kPixelSize, false));
  layout->addWidget(label_);
  setWindowFlags(Qt::ToolTip);
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 20), label_);
  // Holds until the first ApplyText, whose setFixedSize replaces the minimum and maximum size.
  setMaximumWidth(310);
  SetObjectNameAndRefresh(this, "wid_tooltip");
  SetObjectNameAndRefresh(label_, "lb_tooltip");
}

void CaseTooltipFormEx::SetTipText(QString& text) {
  if (Instance() != nullptr) {
    Instance()->ApplyText(text);
  }
}

void CaseTooltipFormEx::ApplyText(QString& text) {
  // The returned width already holds the padding on both sides (2 x 14 - 4).
  const int width = WrapTextToWidth(text, 2 * kPadding - 4 - 8, kPixelSize, kLineLimit);
  label_->setFixedWidth(width);
  label_->setText(text);
  // The width is already fixed, so this finds the height the wrapped lines need.
  label_->adjustSize();
  setFixedSize(label_->size());
}
