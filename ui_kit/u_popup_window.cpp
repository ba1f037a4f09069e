/*
 * Lays out a list over a bottom row with a clear button, and turns clicks into signals. It holds
 * no history of its own: the owner fills it through SetItems, and on either signal the owner
 * decides what changes and when to hide it.
 */
#include "ui_kit/u_popup_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

UPopupWindow::UPopupWindow(QWidget* parent)
    : QWidget(parent), list_(new QListWidget), clear_button_(new QToolButton) {
  setObjectName("UPopupWindow");
  resize(400, 503);
  setWindowTitle("Form");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 0, 6, 8);
  auto* frame = new QFrame;
  frame->setObjectName("fr_le_pop_widget");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  frame->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(frame);

  auto* inner = new QVBoxLayout(frame);
  inner->setSpacing(0);
  inner->setContentsMargins(23, 15, 23, 28);
  list_->setObjectName("list_search");
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setTextElideMode(Qt::ElideRight);
  inner->addWidget(list_);
  // The list's height is fixed by SetItems, so this spacer takes up the rest and keeps the bottom
  // row down.
  inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  auto* bottom = new QWidget;
  bottom->setObjectName("widget");
  bottom->setFixedHeight(40);
  auto* bottom_layout = new QVBoxLayout(bottom);
  bottom_layout->setSpacing(0);
  bottom_layout->setContentsMargins(24, 0, 5, 0);
  auto* row = new QHBoxLayout;
  auto* note = new QLabel;
  note->setObjectName("lb_note");
  row->addWidget(note);
  row->addItem(new QSpacerItem(233, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  clear_button_->setObjectName("tbtn_clear");
  clear_button_->setText(QString::fromUtf8("清空历史"));
  clear_button_->setFixedHeight(20);
  clear_button_->setCursor(Qt::PointingHandCursor);
  row->addWidget(clear_button_);
  bottom_layout->addLayout(row);
  auto* separator = new QLabel;
  separator->setObjectName("lb_seprator");
  bottom_layout->addWidget(separator);
  inner->addWidget(bottom);

  // Leaves the outer margins round the frame see-through instead of filled with the window colour.
  setAttribute(Qt::WA_TranslucentBackground);
  // Focus meant for the list goes to this widget, and from here to the owner's edit if it has set
  // itself as the proxy.
  list_->setFocusProxy(this);

  connect(list_, &QListWidget::itemClicked, this, &UPopupWindow::SlotSelectItem);
  connect(clear_button_, &QToolButton::clicked, this, &UPopupWindow::SignalClearHistory);
}

void UPopupWindow::SetItems(const QStringList& entries) {
  list_->clear();
  for (const QString& entry : entries) {
    list_->addItem(entry);
  }
  // Sized to show every row, as both scroll bars are off: 3 entries make 150 pixels, and none make
  // a height of 0.
  list_->setFixedHeight(kRowHeight * entries.size());
}

QStringList UPopupWindow::GetItems() const {
  QStringList items;
  for (int row = 0; row < list_->count(); ++row) {
    items << list_->item(row)->text();
  }
  return items;
}

void UPopupWindow::SlotSelectItem(QListWidgetItem* item) {
  if (item == nullptr) {
    return;
  }
  // A copy, because a receiver may refill the list while handling the signal, as the search edit
  // does when its text changes, and that deletes the item.
  QString text = item->text();
  emit SignalSetText(text);
}
