/*
 * Lays out a centred column of picture, text and button, and lets the caller restyle each part.
 * The constructor builds nested layouts with expanding spacers around the content, then fills in
 * texts, sizes and object names. The setters change those widgets later, and those that change a
 * name also refresh the style. A click on the button leaves the page as SignalButtonClicked.
 */
#include "ui_kit/common_blank_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include "ui_kit/style_refresh.h"

namespace {

// The width is only the preferred size: the spacer expands, so equal spacers on both sides keep
// what lies between them centred.
QSpacerItem* HorizontalSpacer(int width = 40) {
  return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* VerticalSpacer() {
  return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

}  // namespace

// The labels and the button start without a parent; they become children of the page when the
// column joins the outer layout.
CommonBlankPage::CommonBlankPage(const std::u16string& text, const std::u16string& button_text,
                                 QWidget* parent)
    : QWidget(parent),
      image_label_(new QLabel),
      text_label_(new QLabel),
      button_(new QPushButton),
      button_row_(new QHBoxLayout) {
  setObjectName("CommonBlankPage");
  resize(400, 300);
  setWindowTitle("Form");
  auto* outer = new QHBoxLayout(this);
  outer->setObjectName("horizontalLayout_2");
  outer->addItem(HorizontalSpacer(117));
  auto* column = new QVBoxLayout;
  column->setObjectName("verticalLayout_2");
  column->setSpacing(0);
  column->addItem(VerticalSpacer());
  auto* rows = new QVBoxLayout;
  rows->setObjectName("verticalLayout");
  rows->setSpacing(15);
  auto* image_row = new QHBoxLayout;
  image_row->setObjectName("horizontalLayout_3");
  image_row->setSpacing(0);
  // A margin of -1 leaves that side at the layout's default; only the bottom is set, to 0.
  image_row->setContentsMargins(-1, -1, -1, 0);
  image_row->addItem(HorizontalSpacer());
  image_row->addWidget(image_label_);
  image_row->addItem(HorizontalSpacer());
  rows->addLayout(image_row);
  text_label_->setAlignment(Qt::AlignCenter);
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setWordWrap(true);
  rows->addWidget(text_label_);
  button_row_->setObjectName("layout_contents");
  button_->setObjectName("btn_action");
  button_row_->addItem(HorizontalSpacer());
  button_row_->addWidget(button_);
  button_row_->addItem(HorizontalSpacer());
  rows->addLayout(button_row_);
  column->addLayout(rows);
  column->addItem(VerticalSpacer());
  outer->addLayout(column);
  outer->addItem(HorizontalSpacer(117));

  SetText(text);
  SetButtonText(button_text);
  // Hidden even when a button text was given: the caller has to ask for it with
  // SetButtonVisible(true).
  button_->hide();
  button_->setFixedSize(140, 56);
  button_->setCursor(Qt::PointingHandCursor);
  image_label_->setFixedSize(200, 185);
  image_label_->setObjectName("lb_blank_image");
  text_label_->setObjectName("lb_text_4");
  connect(button_, &QPushButton::clicked, this, &CommonBlankPage::SignalButtonClicked);
}

// A style sheet rule that matches by object name does not reach an already styled widget through a
// mere rename, hence the refresh.
void CommonBlankPage::SetImageObjectName(const QString& name) {
  SetObjectNameAndRefresh(image_label_, name);
}

void CommonBlankPage::SetTextObjectName(const std::string& name) {
  SetObjectNameAndRefresh(text_label_, QString::fromStdString(name));
}

void CommonBlankPage::SetButtonObjectName(const std::string& name) {
  SetObjectNameAndRefresh(button_, QString::fromStdString(name));
}

void CommonBlankPage::SetText(const std::u16string& text) {
  text_label_->setText(QString::fromStdU16String(text));
}

void CommonBlankPage::SetButtonText(const std::u16string& text) {
  button_->setText(QString::fromStdU16String(text));
}

void CommonBlankPage::SetButtonVisible(bool visible) { button_->setVisible(visible); }

void CommonBlankPage::SetImageSize(int width, int height) {
  image_label_->setFixedSize(width, height);
}

void CommonBlankPage::SetButtonSize(int width, int height) { button_->setFixedSize(width, height); }

void CommonBlankPage::SetSpacing(int spacing) { button_row_->setSpacing(spacing); }

void CommonBlankPage::SetBackgroundColor(const QColor& color) {
  // A child widget does not paint its Window colour by itself, so without this the palette change
  // would not show.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::All, QPalette::Window, color);
  setPalette(palette);
}

// A QWidget subclass gets no style sheet background or border on its own; drawing PE_Widget
// through the style provides them.
void CommonBlankPage::paintEvent(QPaintEvent* /*event*/) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
