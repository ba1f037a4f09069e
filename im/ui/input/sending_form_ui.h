/*
 * Holds plain pointers to the input box's widgets and layouts, which SendingForm reads directly
 * after SetupUi has filled them.
 */
#pragma once

class InputTextEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The input box's widgets as its designer form lays them out.
class SendingFormUI {
public:
  void SetupUi(QWidget* form);
  // Needs SetupUi to have run, and may be called again to renew the texts.
  void RetranslateUi();

  // The Qt object tree owns these objects; this class never deletes them.
  QVBoxLayout* verticalLayout = nullptr;
  QFrame* fr_main = nullptr;
  QVBoxLayout* verticalLayout_4 = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QPushButton* btn_open_emoji = nullptr;
  QPushButton* btn_open_img = nullptr;
  QPushButton* btn_open_file = nullptr;
  QPushButton* btn_cut_img = nullptr;
  QPushButton* btn_voice = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  InputTextEdit* textEdit = nullptr;
  QHBoxLayout* horizontalLayout_4 = nullptr;
  QLabel* lb_tip = nullptr;
  QPushButton* btn_submit = nullptr;
};
