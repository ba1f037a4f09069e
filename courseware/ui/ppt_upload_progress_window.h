#pragma once

#include <QWidget>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a deck conversion and upload, with cancel, re-upload and
// close. At most one is open; it deletes itself when closed.
class PPTUploadProgressWindow : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  PPTUploadProgressWindow();

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  QLabel* Label() const { return label_; }
  QProgressBar* ProgressBar() const { return progress_bar_; }
  QPushButton* ReuploadButton() const { return btn_reuplod_; }
  QPushButton* CancelButton() const { return btn_cancel_; }
  QPushButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotSetPorgress(double value);
  void SlotBtnReuploadClick();
  void SlotBtnCancelClick();
  void SlotBtnCloseClick();

private:
  void BuildForm();

  QLabel* label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QPushButton* btn_reuplod_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_close_ = nullptr;
};

// Shows and raises the open window, or opens one (GUI thread).
PPTUploadProgressWindow* ShowPPTUploadProgressWindow();
