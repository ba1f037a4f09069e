#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The group-class window's designer form: the one-pixel frame, the title bar
// with its logo, note, course title and three buttons, and the row that takes
// the board and chat panels. Object names are the designer's until the window
// gives them their style names.
class MainClassroomFormUi {
public:
  void SetupUi(QWidget* form);
  void RetranslateUi(QWidget* form);

  QVBoxLayout* verticalLayout_7 = nullptr;
  QFrame* fr_main = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QWidget* wid_title = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QLabel* lb_logo = nullptr;
  QLabel* lb_title_note = nullptr;
  QLabel* lb_title = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* btn_min = nullptr;
  QPushButton* btn_max = nullptr;
  QPushButton* btn_close = nullptr;
  QHBoxLayout* layout_content = nullptr;
};
