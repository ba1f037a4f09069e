#pragma once

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The folder tile's widgets as its designer form lays them out; the
// main layout is installed on the form itself.
class UiFolderItem {
public:
  void SetupUi(QWidget* form);

  QVBoxLayout* layout_main = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* lb_folder_icon = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* lb_folder_name = nullptr;
};
