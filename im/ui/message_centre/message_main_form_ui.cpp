/*
 * Builds the widget tree of the messages page: a stack with the chat page at index 0 and the empty
 * page at index 1. SetupUi must run before the form uses any of the pointers it sets. The frames
 * for sessions, bubbles and input get empty layouts, which the form fills later. Qt parents own
 * the widgets made here.
 */
#include "im/ui/message_centre/message_main_form_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Passing the owner to the constructor installs the layout on it. Margins are zeroed because the
// style would supply its own; callers that want some set them afterwards.
template <typename Layout>
Layout* MakeLayout(QWidget* owner, int spacing) {
  auto* layout = new Layout(owner);
  layout->setSpacing(spacing);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

QFrame* MakeFrame(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  return frame;
}

QPushButton* MakeButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

void MessageMainFormUI::SetupUi(QWidget* form) {
  form->resize(1028, 802);
  form->setWindowTitle("Form");
  main_layout = MakeLayout<QVBoxLayout>(form, 0);
  stackedWidget = new QStackedWidget(form);
  stackedWidget->setObjectName("stackedWidget");
  main_layout->addWidget(stackedWidget);

  // Made without a parent: the stack takes it over in addWidget.
  page = new QWidget();
  page->setObjectName("page");
  main_layout_2 = MakeLayout<QHBoxLayout>(page, 15);
  main_layout_2->setContentsMargins(15, 15, 15, 15);
  fr_session_list = MakeFrame("fr_session_list", page);
  session_list_layout = MakeLayout<QVBoxLayout>(fr_session_list, 0);
  main_layout_2->addWidget(fr_session_list);
  fr_chat_form = MakeFrame("fr_chat_form", page);
  chat_form_layout = MakeLayout<QVBoxLayout>(fr_chat_form, 1);
  main_layout_2->addWidget(fr_chat_form);
  // Called once fr_chat_form and its layout exist and before the other two frames are added, which
  // puts the title on top.
  SetupTitleBar();
  fr_bubble_list = MakeFrame("fr_bubble_list", fr_chat_form);
  // The bubbles take the height left by the two frames the form fixes at 41 and 156. At the
  // initial 802 that is 802 - 30 for margins - 41 - 156 - 2 for spacing = 573.
  fr_bubble_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  bubble_list_box = MakeLayout<QVBoxLayout>(fr_bubble_list, 0);
  chat_form_layout->addWidget(fr_bubble_list);
  fr_sending_form = MakeFrame("fr_sending_form", fr_chat_form);
  sending_box_layout = MakeLayout<QVBoxLayout>(fr_sending_form, 0);
  chat_form_layout->addWidget(fr_sending_form);
  stackedWidget->addWidget(page);

  page_2 = new QWidget();
  page_2->setObjectName("page_2");
  empty_layout = MakeLayout<QVBoxLayout>(page_2, 0);
  stackedWidget->addWidget(page_2);
  stackedWidget->setCurrentIndex(0);
}

void MessageMainFormUI::SetupTitleBar() {
  fr_chat_form_title = MakeFrame("fr_chat_form_title", fr_chat_form);
  horizontalLayout_2 = MakeLayout<QHBoxLayout>(fr_chat_form_title, 12);
  horizontalLayout_2->setContentsMargins(24, 0, 24, 0);
  lb_peer_name = new QLabel(fr_chat_form_title);
  lb_peer_name->setObjectName("lb_peer_name");
  // Names are shown as typed: one such as <b>x</b> is not read as rich text.
  lb_peer_name->setTextFormat(Qt::PlainText);
  horizontalLayout_2->addWidget(lb_peer_name);
  lb_status_icon = new QLabel(fr_chat_form_title);
  lb_status_icon->setObjectName("lb_status_icon");
  horizontalLayout_2->addWidget(lb_status_icon);
  // The spacer takes the spare width and pushes the buttons to the right edge.
  horizontalLayout_2->addItem(
      new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btn_team_member = MakeButton("btn_team_member", QString::fromUtf8("群成员"), fr_chat_form_title);
  horizontalLayout_2->addWidget(btn_team_member);
  btn_start_first_course = MakeButton("btn_start_first_course", QString(), fr_chat_form_title);
  horizontalLayout_2->addWidget(btn_start_first_course);
  btn_start_teaching = MakeButton("btn_start_teaching", QString(), fr_chat_form_title);
  horizontalLayout_2->addWidget(btn_start_teaching);
  chat_form_layout->addWidget(fr_chat_form_title);
}
