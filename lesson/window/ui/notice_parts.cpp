/*
 * Builds widget pieces for notice boxes and formats yuan amounts; the functions share no state,
 * and the widgets are created with the parent the caller names or the frame built inside it.
 */
#include "lesson/window/ui/notice_parts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPushButton>

QPushButton* MakeConfirmButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName("btn_15");
  button->setFixedSize(128, 44);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The box must not have a layout yet, since one is installed on it here. frame must not be null:
// it receives the new frame, while the returned column is where the caller adds its content below
// the title.
QVBoxLayout* MakeNoticeFrame(QWidget* box, const char* frame_name, const char* title,
                             QFrame** frame) {
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  *frame = new QFrame(box);
  (*frame)->setObjectName(frame_name);
  outer->addWidget(*frame);
  auto* column = new QVBoxLayout(*frame);
  column->setContentsMargins(40, 28, 40, 28);
  column->setSpacing(13);
  column->addWidget(MakeNamedLabel("lb_text_mission_title", QString::fromUtf8(title), *frame), 0,
                    Qt::AlignHCenter);
  return column;
}

QLabel* MakeNamedLabel(const char* object_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  return label;
}

void AddBulletRows(QBoxLayout* layout, QWidget* parent, std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel* bullet = MakeNamedLabel("lb_class_star", QString(), parent);
    bullet->setFixedSize(10, 9);
    row->addWidget(bullet, 0, Qt::AlignVCenter);
    QLabel* line = MakeNamedLabel("lb_text_mission", QString::fromUtf8(text), parent);
    line->setWordWrap(true);
    row->addWidget(line, 1);
    layout->addLayout(row);
  }
}

// The minus is only a prefix and the amount keeps its own sign: 3.5 with minus gives "-3.50" and
// the unit, but -3.5 with minus would show two signs.
QString FormatYuan(double amount, bool minus) {
  return (minus ? QStringLiteral("-") : QString()) + QString::number(amount, 'f', 2) +
         QObject::tr("COMMON_YUAN");
}
