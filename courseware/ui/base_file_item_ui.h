#pragma once

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The file tile's widgets as its designer form lays them out; the
// main layout is installed on the form itself.
class UiBaseFileItem {
public:
  void SetupUi(QWidget* form);

  QVBoxLayout* layout_main = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* lb_pic = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* lb_text = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QProgressBar* progressBar = nullptr;
  QPushButton* btn_cancel_progress = nullptr;
};
