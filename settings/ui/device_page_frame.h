#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The shape every device page shares: its controls on the left, a dotted
// rule, then the troubleshooting hints with the reload row and the
// customer-service line on the right.
class DevicePageFrame {
public:
  explicit DevicePageFrame(QWidget* page);

  // A title above its control.
  void AddGroup(const QString& title, QWidget* control);
  void AddOkButton();
  // The first two hints are headings; with a reload text the last hint
  // shares its row with the reload button.
  void AddHints(const QStringList& hints, const QString& reload_text = QString());
  void AddService(const QString& text);
  void SetOkAndServiceHidden(bool hide);

  QVBoxLayout* Left() const { return left_; }
  QPushButton* OkButton() const { return btn_ok_; }
  QPushButton* ReloadButton() const { return btn_reload_; }
  QLabel* ServiceLabel() const { return lb_service_; }

private:
  QWidget* page_;
  QVBoxLayout* left_ = nullptr;
  QVBoxLayout* right_ = nullptr;
  QPushButton* btn_ok_ = nullptr;
  QPushButton* btn_reload_ = nullptr;
  QLabel* lb_service_ = nullptr;
};

// Refills a device list: the names with their positions as item data, then
// the entry at index; an empty list shows empty_text alone. A negative index
// becomes 0 unless keep_negative, which leaves no current entry.
void ShowDeviceNames(QComboBox* combo, const QStringList& names, int index,
                     const QString& empty_text, bool keep_negative = false);
