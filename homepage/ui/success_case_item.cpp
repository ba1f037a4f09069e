/*
 * Shows a title, a date and a detail text, and fixes the row's height from an estimate made
 * character by character. SetInfo fills the labels before AdjustHeight, which reads the text and
 * font back from the description label. The estimate wraps at 710 pixels while the label is 718
 * wide, so it leaves 8 pixels to spare.
 */
#include "homepage/ui/success_case_item.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui_kit/widget_factory.h"

namespace {

QLabel* SuccessCasePlainLabel(const QString& object_name, QWidget* parent) {
  QLabel* label = MakeLabel(object_name, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

int SuccessCaseTextHeight(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int height = SuccessCaseItem::kLineHeight;
  int width = 0;
  // Stopping before the last character means a closing line break adds no empty line. An empty
  // text still gets one line, 20 pixels.
  for (int i = 0; i + 1 < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QChar('\n') || c == QChar('\r')) {
      width = 0;
      height += SuccessCaseItem::kLineHeight;
      continue;
    }
    width += metrics.horizontalAdvance(c);
    // The character that reaches the limit stays on the old line. With 10-pixel characters, 71 of
    // them give one line and 72 give two, so 40 pixels.
    if (width >= SuccessCaseItem::kWrapWidth) {
      width = 0;
      height += SuccessCaseItem::kLineHeight;
    }
  }
  return height;
}

SuccessCaseItem::SuccessCaseItem(QWidget* parent) : QWidget(parent) {
  resize(506, 277);
  auto* root = new QVBoxLayout(this);
  root->setSpacing(0);
  root->setContentsMargins(31, 0, 30, 0);
  root->addWidget(MakeLabel("lb_seprator_dotted_2", this, QSize(0, 1)));
  auto* title_row = new QHBoxLayout();
  lb_title_ = SuccessCasePlainLabel("lb_text_3", this);
  lb_title_->setFixedHeight(40);
  // The title takes the spare width and pushes the date to the right edge.
  lb_title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  title_row->addWidget(lb_title_);
  lb_date_ = SuccessCasePlainLabel("lb_text_4", this);
  title_row->addWidget(lb_date_);
  root->addLayout(title_row);
  lb_desc_ = SuccessCasePlainLabel("lb_text_4", this);
  lb_desc_->setWordWrap(true);
  lb_desc_->setFixedWidth(718);
  lb_desc_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  root->addWidget(lb_desc_);
}

void SuccessCaseItem::SetInfo(const SuccessCaseInfo& info) {
  lb_title_->setText(QString::fromStdU16String(info.title));
  lb_date_->setText(QString::fromStdU16String(info.date));
  lb_desc_->setText(QString::fromStdU16String(info.detail));
  AdjustHeight();
}

void SuccessCaseItem::AdjustHeight() {
  const int height = SuccessCaseTextHeight(lb_desc_->font(), lb_desc_->text());
  lb_desc_->setFixedHeight(height);
  // Two lines of text give 40 + 63 = 103 pixels. Callers that read size() must do so after
  // SetInfo.
  setFixedHeight(height + kExtraHeight);
}
