/*
 * Builds the input box's widget tree: a frame holding a row of tool buttons, the editor, and a
 * bottom row with the hint and the send button, stacked from top to bottom. SetupUi creates
 * everything and stores the pointers that SendingForm later connects and renames, so it has to run
 * before any of them is used. Qt's parent links own the widgets and layouts.
 */
#include "im/ui/input/sending_form_ui.h"

#include "im/ui/input/input_text_edit.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The order of the calls is the order of the buttons from left to right.
QPushButton* ToolButton(const char* name, QWidget* parent, QHBoxLayout* row) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

QSpacerItem* HorizontalSpacer() {
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

void SendingFormUI::SetupUi(QWidget* form) {
  // A name that the caller has already set is kept.
  if (form->objectName().isEmpty()) {
    form->setObjectName("SendingFormUI");
  }
  form->resize(725, 524);
  verticalLayout = new QVBoxLayout(form);
  verticalLayout->setObjectName("verticalLayout");
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  fr_main = new QFrame(form);
  fr_main->setObjectName("fr_main");
  verticalLayout_4 = new QVBoxLayout(fr_main);
  verticalLayout_4->setObjectName("verticalLayout_4");
  verticalLayout_4->setSpacing(0);
  verticalLayout_4->setContentsMargins(0, 10, 0, 10);

  horizontalLayout_3 = new QHBoxLayout();
  horizontalLayout_3->setObjectName("horizontalLayout_3");
  horizontalLayout_3->setSpacing(12);
  const QMargins row_margins = horizontalLayout_3->contentsMargins();
  // Sets only the left and top margins; the right and bottom ones keep the values the layout had.
  horizontalLayout_3->setContentsMargins(16, 10, row_margins.right(), row_margins.bottom());
  btn_open_emoji = ToolButton("btn_open_emoji", fr_main, horizontalLayout_3);
  btn_open_img = ToolButton("btn_open_img", fr_main, horizontalLayout_3);
  btn_open_file = ToolButton("btn_open_file", fr_main, horizontalLayout_3);
  btn_cut_img = ToolButton("btn_cut_img", fr_main, horizontalLayout_3);
  btn_voice = ToolButton("btn_voice", fr_main, horizontalLayout_3);
  // Takes up the free width, which keeps the tool buttons together at the left. The layout owns
  // the spacer.
  horizontalLayout_3->addItem(HorizontalSpacer());
  // The row was created without a parent; adding it here hands it to the frame's layout.
  verticalLayout_4->addLayout(horizontalLayout_3);

  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName("horizontalLayout");
  horizontalLayout->setContentsMargins(16, 5, 16, horizontalLayout->contentsMargins().bottom());
  textEdit = new InputTextEdit(fr_main);
  textEdit->setObjectName("textEdit");
  textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves the focus to the next widget instead of typing a tab character.
  textEdit->setTabChangesFocus(true);
  horizontalLayout->addWidget(textEdit);
  verticalLayout_4->addLayout(horizontalLayout);

  horizontalLayout_4 = new QHBoxLayout();
  horizontalLayout_4->setObjectName("horizontalLayout_4");
  const QMargins tip_margins = horizontalLayout_4->contentsMargins();
  horizontalLayout_4->setContentsMargins(20, tip_margins.top(), 20, tip_margins.bottom());
  lb_tip = new QLabel(fr_main);
  lb_tip->setObjectName("lb_tip");
  horizontalLayout_4->addWidget(lb_tip);
  horizontalLayout_4->addItem(HorizontalSpacer());
  btn_submit = new QPushButton(fr_main);
  btn_submit->setObjectName("btn_submit");
  horizontalLayout_4->addWidget(btn_submit);
  verticalLayout_4->addLayout(horizontalLayout_4);
  verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  verticalLayout->addWidget(fr_main);
  // Fills in the visible texts, so it must follow the creation of the label and the button it
  // writes to.
  RetranslateUi();
}

void SendingFormUI::RetranslateUi() {
  lb_tip->setText(
      QCoreApplication::translate("SendingFormUI", "提示：请按Enter发送，Ctrl+Enter换行"));
  btn_submit->setText(QCoreApplication::translate("SendingFormUI", "发送"));
}
