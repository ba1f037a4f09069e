/*
 * Lays out a device page in two columns and fills the combo boxes such pages use. The constructor
 * gives the page its layout, and the Add methods then append to the left or right column, so the
 * order of calls is the order on screen. AddService ends the right column with a stretch, so hints
 * belong before it.
 */
#include "settings/ui/device_page_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/widget_factory.h"

namespace {

constexpr int kHeadingHints = 2;

}  // namespace

DevicePageFrame::DevicePageFrame(QWidget* page) : page_(page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* columns = new QHBoxLayout();
  columns->setSpacing(24);
  left_ = new QVBoxLayout();
  left_->setSpacing(32);
  right_ = new QVBoxLayout();
  right_->setSpacing(10);
  QLabel* separator = MakeLabel("lb_seprator_dotted_1", page);
  separator->setFixedWidth(1);
  columns->addLayout(left_);
  columns->addWidget(separator);
  columns->addLayout(right_);
  outer->addLayout(columns);
}

void DevicePageFrame::AddGroup(const QString& title, QWidget* control) {
  auto* group = new QVBoxLayout();
  group->setSpacing(6);
  group->addWidget(MakeLabel("lb_text_4", page_, QSize(), title));
  group->addWidget(control);
  left_->addLayout(group);
}

void DevicePageFrame::AddOkButton() {
  btn_ok_ = MakeButton("btn_12", page_, QSize(100, 48), QObject::tr("COMMON_OK_0"));
  auto* row = new QHBoxLayout();
  row->addWidget(btn_ok_);
  row->addStretch();
  left_->addLayout(row);
}

void DevicePageFrame::AddHints(const QStringList& hints, const QString& reload_text) {
  // With four hints and a reload text, alone is 3: hints 0 to 2 get a line each and hint 3 shares
  // its row with the button. An empty list adds nothing, and btn_reload_ stays null.
  const int alone = reload_text.isEmpty() ? hints.size() : hints.size() - 1;
  for (int i = 0; i < hints.size(); ++i) {
    QLabel* hint = MakeLabel(i < kHeadingHints ? "lb_text_24" : "lb_text_25", page_, QSize(),
                             hints[i]);
    if (i < alone) {
      right_->addWidget(hint);
      continue;
    }
    btn_reload_ = MakeButton("btn_text_6", page_, QSize(0, 15), reload_text);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(hint);
    row->addWidget(btn_reload_);
    row->addStretch();
    right_->addLayout(row);
  }
}

void DevicePageFrame::AddService(const QString& text) {
  lb_service_ = MakeLabel("lb_device_service", page_, QSize(213, 28), text);
  lb_service_->setAlignment(Qt::AlignCenter);
  right_->addWidget(lb_service_);
  right_->addStretch();
}

void DevicePageFrame::SetOkAndServiceHidden(bool hide) {
  for (QWidget* widget : {static_cast<QWidget*>(btn_ok_), static_cast<QWidget*>(lb_service_)}) {
    // A page that added no OK button or service line has a null pointer here.
    if (widget != nullptr) {
      widget->setVisible(!hide);
    }
  }
}

void ShowDeviceNames(QComboBox* combo, const QStringList& names, int index,
                     const QString& empty_text, bool keep_negative) {
  combo->clear();
  if (names.isEmpty()) {
    // The placeholder carries 0 as item data, just as a first device would, so the data alone
    // doesn't tell an empty list.
    combo->insertItem(0, empty_text, 0);
    combo->setCurrentIndex(0);
    return;
  }
  for (int i = 0; i < names.size(); ++i) {
    combo->insertItem(i, names[i], i);
  }
  // An index of -1 selects entry 0, or with keep_negative clears the selection, undoing the entry
  // Qt made current on the first insert.
  combo->setCurrentIndex(index < 0 && !keep_negative ? 0 : index);
}
