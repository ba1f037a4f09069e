#pragma once

#include <QString>
#include <string>

#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;

// Sends the teacher to the mobile app: a line of text, the app's QR code and
// "scan to download" under it. One box at most; it is not modal.
class ShowQrcodeBox : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"ShowQrcodeBox";

  ShowQrcodeBox(const std::u16string& text, QWidget* parent);

  std::u16string GetWindowClassName() const override { return kWindowName; }
  std::u16string GetWindowId() const override { return kWindowName; }
  void InitWindow() override;

  void SetText(const std::u16string& text);
  QLabel* TopText() const { return top_text_; }
  QPushButton* CloseButton() const { return close_button_; }

private:
  QWidget* frame_ = nullptr;
  QWidget* title_bar_ = nullptr;
  QLabel* title_label_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QLabel* top_text_ = nullptr;
  QLabel* qrcode_ = nullptr;
  QLabel* bottom_text_ = nullptr;
};

// Shows the box with the text, or puts the text into the open one.
void ShowQrcodeBoxWindow(const std::u16string& text);
// The open box, or null.
ShowQrcodeBox* GetShowQrcodeBox();
