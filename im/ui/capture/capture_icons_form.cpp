/*
 * Builds a fixed-size, frameless bar with two captioned buttons and passes their clicks on as its
 * own signals. The window itself is translucent, and a panel filling it paints the background
 * picture and carries the row of buttons.
 */
#include "im/ui/capture/capture_icons_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "im/ui/capture/capture_toolbar_position.h"

namespace {

constexpr char kBackground[] = "res/images/image_message/tool_bar_bg.png";
constexpr int kButtonSide = 32;
constexpr int kColumnSpacing = 30;

// One button over its caption, centred in the bar's height.
QPushButton* AddColumn(QHBoxLayout* row, const char* button_name, const QString& caption) {
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  auto* button = new QPushButton;
  button->setObjectName(button_name);
  button->setFixedSize(kButtonSide, kButtonSide);
  button->setCursor(Qt::PointingHandCursor);
  auto* label = new QLabel(caption);
  label->setObjectName("lb_text_6");
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  column->addStretch();
  column->addWidget(button, 0, Qt::AlignHCenter);
  column->addWidget(label);
  column->addStretch();
  // Button and caption have no parent until here: the row already sits on the panel, so adding the
  // column makes them the panel's children, which it deletes.
  row->addLayout(column);
  return button;
}

}  // namespace

CaptureIconsForm::CaptureIconsForm(QWidget* parent) : QWidget(parent) {
  setFixedSize(kCaptureToolbarSize);
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(this);
  // A plain child widget does not fill itself from its palette by default; without this the
  // picture set below would not show.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setBrush(backgroundRole(), QBrush(QPixmap(QString::fromLatin1(kBackground))));
  panel->setPalette(palette);
  main_layout->addWidget(panel);
  auto* row = new QHBoxLayout(panel);
  row->setSpacing(kColumnSpacing);
  row->setContentsMargins(0, 0, 0, 0);
  // This stretch and the one after the buttons share the spare width, which centres the pair.
  row->addStretch();
  close_ = AddColumn(row, "btn_message_cancel", QObject::tr("COMMON_CANCEL"));
  confirm_ = AddColumn(row, "btn_message_capture_confirm", QObject::tr("COMMON_CONFIRM"));
  row->addStretch();
  connect(confirm_, &QPushButton::clicked, this, &CaptureIconsForm::SignalConfirm);
  connect(close_, &QPushButton::clicked, this, &CaptureIconsForm::SignalClose);
}
