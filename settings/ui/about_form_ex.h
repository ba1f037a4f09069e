#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The settings page's about panel: the program's version, the feedback window,
// the user service agreement and the mobile app's QR code.
class AboutFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kQrSide = 100;

  explicit AboutFormEx(QWidget* parent);

  QLabel* VersionLabel() const { return lb_version_; }
  QLabel* QrLabel() const { return lb_image_qr_; }
  QPushButton* FeedbackButton() const { return btn_feedback_; }
  QPushButton* ProtocolButton() const { return btn_protocol_; }

public slots:
  void SlotCallFeedback();
  void SlotCallProtocol();

private:
  void BuildForm();
  void ShowQrPicture();

  QLabel* lb_version_ = nullptr;
  QLabel* lb_image_qr_ = nullptr;
  QPushButton* btn_feedback_ = nullptr;
  QPushButton* btn_protocol_ = nullptr;
};
