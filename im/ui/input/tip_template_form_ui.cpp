/*
 * Lays out the reminder pop-up as a background frame with three stacked parts: the title bar, the
 * text and the button row. SetupUi creates the widgets and stores their pointers for
 * TipTemplateForm, which afterwards fixes the sizes, fills in the reminder and replaces the object
 * names.
 */
#include "im/ui/input/tip_template_form_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QFrame* Frame(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  return frame;
}

QSpacerItem* TipHorizontalSpacer() {
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

void TipTemplateFormUI::SetupUi(QWidget* form) {
  form->setWindowTitle("Form");
  form->resize(736, 627);
  verticalLayout_3 = new QVBoxLayout(form);
  verticalLayout_3->setSpacing(0);
  // Leaves a transparent rim around the background frame, where its shadow is drawn.
  verticalLayout_3->setContentsMargins(10, 5, 10, 5);
  fr_bg = Frame("fr_bg", form);
  verticalLayout_2 = new QVBoxLayout(fr_bg);
  verticalLayout_2->setSpacing(0);
  verticalLayout_2->setContentsMargins(0, 0, 0, 0);

  fr_title = Frame("fr_title", fr_bg);
  horizontalLayout = new QHBoxLayout(fr_title);
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(12, 0, 12, 0);
  lb_title = new QLabel("以下是为您准备的提醒内容", fr_title);
  lb_title->setObjectName("lb_title");
  // The title takes all the spare width and so pushes the close button to the right edge.
  lb_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  horizontalLayout->addWidget(lb_title);
  btn_close = new QPushButton(fr_title);
  btn_close->setObjectName("btn_close");
  horizontalLayout->addWidget(btn_close);
  verticalLayout_2->addWidget(fr_title);

  fr_main = Frame("fr_main", fr_bg);
  verticalLayout = new QVBoxLayout(fr_main);
  verticalLayout->setContentsMargins(25, 21, 25, 0);
  lb_text = new QLabel(fr_main);
  lb_text->setObjectName("lb_text");
  // Long reminders break into lines within the text area instead of asking for more width.
  lb_text->setWordWrap(true);
  verticalLayout->addWidget(lb_text);
  verticalLayout_2->addWidget(fr_main);

  fr_button = Frame("fr_button", fr_bg);
  horizontalLayout_2 = new QHBoxLayout(fr_button);
  horizontalLayout_2->setSpacing(44);
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  // Together with the equal spacer after the last button this centres the pair; the spacing of 44
  // also applies between a spacer and its neighbour.
  horizontalLayout_2->addItem(TipHorizontalSpacer());
  btn_change_text = new QPushButton("修改内容", fr_button);
  btn_change_text->setObjectName("btn_change_text");
  horizontalLayout_2->addWidget(btn_change_text);
  btn_send = new QPushButton("确认发送", fr_button);
  btn_send->setObjectName("btn_send");
  horizontalLayout_2->addWidget(btn_send);
  horizontalLayout_2->addItem(TipHorizontalSpacer());
  verticalLayout_2->addWidget(fr_button);

  verticalLayout_3->addWidget(fr_bg);
}
