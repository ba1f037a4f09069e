#pragma once

#include "ui_kit/base_window.h"

class QLabel;
class QProgressBar;

// How far the upload of the pictures added to a lesson has come. One window at
// a time; it closes itself at 100 percent.
class UploadProgressWindow : public BaseWindow {
  Q_OBJECT

public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 132;

  explicit UploadProgressWindow(QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  // Shows the percentage cut to a whole number; exactly 100 closes the window.
  void SetProgress(double percent);

  QLabel* Header() const { return header_; }
  QProgressBar* ProgressBar() const { return bar_; }

private:
  QLabel* header_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

// The open window, or null.
UploadProgressWindow* GetUploadProgressWindow();
// Raises the open window, or opens one.
void ShowUploadProgressWindow();
