#include "ui_kit/u_combo_box.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QWheelEvent>

#include "ui_kit/style_refresh.h"
#include "ui_kit/window_placement.h"

UComboBox::UComboBox(QWidget* parent)
    : QComboBox(parent),
      popup_(new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint)),
      list_(new QListWidget) {
  setFrame(false);
  setCursor(Qt::PointingHandCursor);
  // A wheel passing over the combo while the form scrolls must not take the focus.
  setFocusPolicy(Qt::StrongFocus);
  popup_->setObjectName("wid_6");
  auto* layout = new QHBoxLayout(popup_);
  layout->setContentsMargins(2, 2, 3, 3);
  list_->setObjectName("list_function_combo");
  list_->setTextElideMode(Qt::ElideRight);
  list_->installEventFilter(this);
  setModel(list_->model());
  setView(list_);
  // setView moved the list into the combo's own container, which never shows.
  layout->addWidget(list_);
  connect(view(), &QAbstractItemView::clicked, this, &UComboBox::SlotSetCurrentIndex);
  popup_->resize(popup_width_, popup_height_);
  popup_->setFixedWidth(popup_width_);
  ApplyNormalObjectName();
}

UComboBox::~UComboBox() {
  // setView made the list a child of the combo's own container; the frame is ours.
  list_->removeEventFilter(this);
  // An open popup goes with its combo at once, not when its deletion comes round,
  // so that it is no longer the active window meanwhile.
  popup_->hide();
  popup_->deleteLater();
}

void UComboBox::AddItem(const QString& text, int alignment) {
  auto* item = new QListWidgetItem(text);
  item->setTextAlignment(alignment);
  list_->addItem(item);
}

void UComboBox::SetNormalObjectName(const QString& name) { normal_name_ = name; }

void UComboBox::ApplyNormalObjectName() { SetObjectNameAndRefresh(this, normal_name_); }

void UComboBox::SetOpenObjectName(const QString& name) { open_name_ = name; }

void UComboBox::ApplyOpenObjectName() { SetObjectNameAndRefresh(this, open_name_); }

void UComboBox::SetPopupObjectNames(const QString& frame_name, const QString& list_name) {
  SetObjectNameAndRefresh(popup_, frame_name);
  SetObjectNameAndRefresh(list_, list_name);
}

void UComboBox::SetPopupWidth(int width) {
  popup_width_ = width;
  popup_->resize(popup_width_, popup_height_);
  popup_->setFixedWidth(popup_width_);
}

void UComboBox::SetPopupHeight(int height) {
  popup_height_ = height;
  popup_->resize(popup_width_, popup_height_);
  popup_->setFixedWidth(popup_width_);
}

void UComboBox::SetPopupOffset(int vertical, int horizontal) {
  vertical_offset_ = vertical;
  horizontal_offset_ = horizontal;
}

void UComboBox::showPopup() {
  if (count() == 0) {
    return;
  }
  PlaceBelow(popup_, this, BelowAnchor::kLeftAligned, QPoint(horizontal_offset_, vertical_offset_));
  ApplyOpenObjectName();
  popup_->show();
}

void UComboBox::hidePopup() {
  popup_->close();
  ApplyNormalObjectName();
}

void UComboBox::SlotSetCurrentIndex(const QModelIndex& index) {
  setCurrentIndex(index.row());
  hidePopup();
}

bool UComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() == list_->objectName() && event->type() == QEvent::Hide) {
    ApplyNormalObjectName();
  }
  return QComboBox::eventFilter(watched, event);
}

void UComboBox::wheelEvent(QWheelEvent* event) {
  // Scrolling a form over its combo boxes moves the form; only a combo in use turns.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
