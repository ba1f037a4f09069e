/*
 * Lays out a fixed-size page with a picture label above a text label. The stretches around both
 * keep them centred, and the setters change the labels after construction without rebuilding the
 * layout. Painting goes through the style, so style sheet rules for the page's object name take
 * effect.
 */
#include "ui_kit/net_outage_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

NetOutageFormEx::NetOutageFormEx(QWidget* parent, const std::u16string& text) : QWidget(parent) {
  setObjectName(QStringLiteral("NetOutageForm"));
  image_label_ = MakeLabel("lb_net_outage_image", this, QSize(188, 134));
  text_label_ = MakeLabel("lb_text_4", this);
  // Plain text shows any markup in the note literally.
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setAlignment(Qt::AlignCenter);
  text_label_->setText(QString::fromStdU16String(text));

  auto* column = new QVBoxLayout();
  column->setSpacing(14);
  column->addStretch();
  column->addWidget(image_label_, 0, Qt::AlignHCenter);
  column->addWidget(text_label_, 0, Qt::AlignHCenter);
  column->addStretch();
  auto* row = new QHBoxLayout(this);
  row->addStretch();
  row->addLayout(column);
  row->addStretch();

  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(830, 610);
}

void NetOutageFormEx::SetText(const std::u16string& text) {
  text_label_->setText(QString::fromStdU16String(text));
}

void NetOutageFormEx::SetTextObjectName(const std::string& name) {
  SetObjectNameAndRefresh(text_label_, QString::fromStdString(name));
}

void NetOutageFormEx::SetImageSize(int width, int height) {
  image_label_->setFixedSize(width, height);
}

void NetOutageFormEx::paintEvent(QPaintEvent* /*event*/) {
  QStyleOption option;
  // A QWidget subclass does not draw its style sheet background by itself; PE_Widget makes the
  // style draw it.
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
