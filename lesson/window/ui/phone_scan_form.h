#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;

// The pop-up with the QR code of the phone upload page of a lesson's IM
// session. The code is fetched once per IM id and kept across openings; a
// click elsewhere hides the pop-up.
class PhoneScanForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 176;
  static constexpr int kHeight = 202;
  static constexpr int kQrSide = 92;

  explicit PhoneScanForm(QWidget* parent = nullptr);

  void RefreshQrcode(int64_t im_id);

  int64_t ShownImId() const { return shown_im_id_; }
  QLabel* QrLabel() const { return qr_label_; }

protected:
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void ShowQrcode(int64_t im_id, const std::string& address);

  QLabel* qr_label_;
  int64_t shown_im_id_ = 0;
};
