/*
 * Draws one country row and tracks whether it is selected. Hover events and SetSelected both end
 * in SetLook, which switches the object name of the two labels; the selected flag decides whether
 * hovering may change the look.
 */
#include "login/ui/country_label.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

CountryLabel::CountryLabel(QWidget* parent) : QWidget(parent) {
  name_label_ = MakeLabel(QStringLiteral("lb_text_307"), this);
  // A name containing markup characters is shown literally instead of being parsed as rich text.
  name_label_->setTextFormat(Qt::PlainText);
  name_label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  code_label_ = MakeLabel(QStringLiteral("lb_text_307"), this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(11, 0, 29, 0);
  row->addWidget(name_label_);
  row->addWidget(code_label_);
}

void CountryLabel::SetCountry(const Country& country) {
  country_ = country;
  name_label_->setText(QString::fromStdU16String(country.name));
  code_label_->setText(QStringLiteral("+") + QString::fromStdString(country.areaCode));
}

void CountryLabel::SetSelected(bool selected) {
  selected_ = selected;
  SetLook(selected);
}

void CountryLabel::SetLook(bool highlighted) {
  const QString name = highlighted ? QStringLiteral("lb_text_322") : QStringLiteral("lb_text_307");
  SetObjectNameAndRefresh(name_label_, name);
  SetObjectNameAndRefresh(code_label_, name);
}

void CountryLabel::enterEvent(QEvent* event) {
  // A selected row is already highlighted, and the same test in leaveEvent keeps it so when the
  // pointer goes.
  if (!selected_) {
    SetLook(true);
  }
  QWidget::enterEvent(event);
}

void CountryLabel::leaveEvent(QEvent* event) {
  if (!selected_) {
    SetLook(false);
  }
  QWidget::leaveEvent(event);
}
