/*
 * Keeps plain pointers to the layouts and widgets of a small form with a title, a text label and
 * three buttons. All of them start as null, so SetupUi has to run on the form before any is used.
 */
#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The reminder template pop-up's widgets as its designer form lays them out.
class TipTemplateFormUI {
public:
  void SetupUi(QWidget* form);

  QVBoxLayout* verticalLayout_3 = nullptr;
  QFrame* fr_bg = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QFrame* fr_title = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* lb_title = nullptr;
  QPushButton* btn_close = nullptr;
  QFrame* fr_main = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* lb_text = nullptr;
  QFrame* fr_button = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* btn_change_text = nullptr;
  QPushButton* btn_send = nullptr;
};
