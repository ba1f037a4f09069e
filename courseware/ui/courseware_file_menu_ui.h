#pragma once

class QPushButton;
class QVBoxLayout;
class QWidget;

// The tile menu's widgets as its designer form lays them out.
class UiCoursewareFileMenu {
public:
  void SetupUi(QWidget* form);

  QVBoxLayout* layout_main = nullptr;
  QWidget* wid_main = nullptr;
  QVBoxLayout* layout_content = nullptr;
  QPushButton* btn_delete = nullptr;
  QPushButton* btn_download = nullptr;
  QPushButton* btn_rename = nullptr;
  QPushButton* btn_move = nullptr;
};
