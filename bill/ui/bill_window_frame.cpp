/*
 * Gives the bill windows their shared look on top of the general small window frame. A window
 * constructs it, adds columns and lines from top to bottom, since each goes to the end of the body
 * layout, and calls Finish to add the shadow and wire the close button. AddValueRow hands back the
 * value label, which the window keeps and fills later.
 */
#include "bill/ui/bill_window_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bill/ui/bill_texts.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/widget_factory.h"

namespace {

constexpr int kBillWindowSideMargin = 32;

}  // namespace

BillWindowFrame::BillWindowFrame(QWidget* window, int body_spacing)
    : SmallWindowFrame(BuildSmallWindowFrame(window, 16, "lb_text_6")) {
  FillWhite(frame);
  title_bar->setObjectName("wid_title");
  // Lets a style sheet rule for wid_title paint the band's background.
  title_bar->setAttribute(Qt::WA_StyledBackground);
  body->setSpacing(body_spacing);
  body->setContentsMargins(0, 0, 0, 24);
}

QVBoxLayout* BillWindowFrame::AddColumn(int spacing) {
  auto* column = new QVBoxLayout();
  column->setSpacing(spacing);
  // The body has no side margins of its own, so each column and line brings the inset of 32.
  column->setContentsMargins(kBillWindowSideMargin, 0, kBillWindowSideMargin, 0);
  body->addLayout(column);
  return column;
}

QLabel* BillWindowFrame::AddValueRow(QVBoxLayout* column, const QString& title_text,
                                     const QString& value_name) {
  auto* row = new QHBoxLayout();
  row->addWidget(MakeLabel("lb_text_4", frame, QSize(), title_text));
  QLabel* value = BillTexts::PlainLabel(frame, value_name);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The stretch gives the value label the spare width, so its right-aligned text ends at the
  // column's edge.
  row->addWidget(value, 1);
  column->addLayout(row);
  return value;
}

QLabel* BillWindowFrame::AddLine(const QString& object_name) {
  QLabel* line = MakeLabel(object_name, frame, QSize(0, 1));
  // A widget cannot inset itself, so the line sits in a row layout that carries the margins.
  auto* row = new QHBoxLayout();
  row->setContentsMargins(kBillWindowSideMargin, 0, kBillWindowSideMargin, 0);
  row->addWidget(line);
  body->addLayout(row);
  return line;
}

void BillWindowFrame::Finish(QWidget* window, bool blue_shadow) {
  // Without this the window would paint an opaque background around the frame, where the shadow
  // has to show.
  window->setAttribute(Qt::WA_TranslucentBackground);
  ApplyShadowEffect(blue_shadow ? GetBlueShadowEffectSmall(0.5) : GetGreyShadowEffect(0.5), frame);
  QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
}
