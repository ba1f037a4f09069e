/*
 * Shows a combo box closed and open in one still page. The popup is opened just long enough to be
 * grabbed into a pixmap, and that picture sits in a label under the control. The last entry is
 * long, to show how the narrow popup treats text that may not fit.
 */
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "gallery.h"
#include "ui_kit/u_combo_box.h"

namespace {

QWidget* MakeComboBox() {
  auto* host = new QWidget;
  host->setObjectName("combo_host");
  host->setStyleSheet("QWidget#combo_host{background-color:#f5f7fa;}");
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* combo = new UComboBox;
  combo->setFixedSize(120, 28);
  combo->SetPopupOffset(0, 0);
  combo->SetPopupWidth(120);
  combo->SetPopupHeight(100);
  for (const char* text : {"本周", "本月", "近三个月", "全部时间范围（很长的选项）"}) {
    combo->AddItem(QString::fromUtf8(text), Qt::AlignLeft | Qt::AlignVCenter);
  }
  layout->addWidget(combo);

  // The open popup is a window of its own: shown as a picture under the combo.
  combo->showPopup();
  auto* picture = new QLabel;
  picture->setPixmap(combo->GetPopup()->grab());
  combo->hidePopup();
  layout->addWidget(picture);
  return host;
}

// Runs during static initialization, before any widget may exist, so the builder is passed as a
// function.
const bool kRegistered = RegisterGalleryPage("combo_box", &MakeComboBox);

}  // namespace
