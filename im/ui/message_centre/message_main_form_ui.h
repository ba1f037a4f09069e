#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The message centre's widgets: the chat page (session column, title bar, list
// area, input area) and the empty page, with the layouts the form fills.
class MessageMainFormUI {
public:
  void SetupUi(QWidget* form);

  QVBoxLayout* main_layout = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QWidget* page = nullptr;
  QHBoxLayout* main_layout_2 = nullptr;
  QFrame* fr_session_list = nullptr;
  QVBoxLayout* session_list_layout = nullptr;
  QFrame* fr_chat_form = nullptr;
  QVBoxLayout* chat_form_layout = nullptr;
  QFrame* fr_chat_form_title = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* lb_peer_name = nullptr;
  QLabel* lb_status_icon = nullptr;
  QPushButton* btn_team_member = nullptr;
  QPushButton* btn_start_first_course = nullptr;
  QPushButton* btn_start_teaching = nullptr;
  QFrame* fr_bubble_list = nullptr;
  QVBoxLayout* bubble_list_box = nullptr;
  QFrame* fr_sending_form = nullptr;
  QVBoxLayout* sending_box_layout = nullptr;
  QWidget* page_2 = nullptr;
  QVBoxLayout* empty_layout = nullptr;

private:
  void SetupTitleBar();
};
