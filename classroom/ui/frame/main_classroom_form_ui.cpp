/*
 * Builds the widget tree of the group-class window's form: an outer layout around one main frame,
 * which stacks the title bar over an initially empty content row. SetupUi creates and names the
 * widgets, then has RetranslateUi fill in their texts, and finally lets Qt connect slots by object
 * name. Qt's parent links own the widgets and layouts, so the public pointers are valid just as
 * long as the form.
 */
#include "classroom/ui/frame/main_classroom_form_ui.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Two of these, one on each side of the course title, share the spare width equally and keep the
// title midway between the logo group and the buttons.
QSpacerItem* FormUiSpacer() {
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QPushButton* FormUiButton(QWidget* parent, const char* name, QHBoxLayout* layout) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  layout->addWidget(button);
  return button;
}

}  // namespace

// Run this once, on a form that has no layout yet, since a Qt widget accepts a single top-level
// layout.
void MainClassroomFormUi::SetupUi(QWidget* form) {
  // A name the caller has already set is kept, so style rules that refer to it go on matching.
  if (form->objectName().isEmpty()) {
    form->setObjectName("MainClassroomForm");
  }
  form->resize(451, 596);
  verticalLayout_7 = new QVBoxLayout(form);
  verticalLayout_7->setObjectName("verticalLayout_7");
  verticalLayout_7->setSpacing(0);
  verticalLayout_7->setContentsMargins(1, 1, 1, 1);
  fr_main = new QFrame(form);
  fr_main->setObjectName("fr_main");
  fr_main->setFrameShape(QFrame::NoFrame);
  fr_main->setFrameShadow(QFrame::Raised);
  verticalLayout_2 = new QVBoxLayout(fr_main);
  verticalLayout_2->setObjectName("verticalLayout_2");
  verticalLayout_2->setSpacing(0);
  verticalLayout_2->setContentsMargins(0, 0, 0, 0);

  wid_title = new QWidget(fr_main);
  wid_title->setObjectName("wid_title");
  horizontalLayout = new QHBoxLayout(wid_title);
  horizontalLayout->setObjectName("horizontalLayout");
  horizontalLayout->setSpacing(8);
  horizontalLayout->setContentsMargins(18, 0, 12, 0);
  horizontalLayout_3 = new QHBoxLayout();
  horizontalLayout_3->setObjectName("horizontalLayout_3");
  horizontalLayout_3->setSpacing(17);
  // Here -1 leaves a margin at Qt's default, so just the left one is fixed.
  horizontalLayout_3->setContentsMargins(0, -1, -1, -1);
  lb_logo = new QLabel(wid_title);
  lb_logo->setObjectName("lb_logo");
  lb_logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  horizontalLayout_3->addWidget(lb_logo);
  lb_title_note = new QLabel(wid_title);
  lb_title_note->setObjectName("lb_title_note");
  horizontalLayout_3->addWidget(lb_title_note);
  horizontalLayout->addLayout(horizontalLayout_3);
  horizontalLayout->addItem(FormUiSpacer());
  lb_title = new QLabel(wid_title);
  lb_title->setObjectName("lb_title");
  // The course title is the service's text, never markup.
  lb_title->setTextFormat(Qt::PlainText);
  horizontalLayout->addWidget(lb_title);
  horizontalLayout->addItem(FormUiSpacer());
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  horizontalLayout_2->setContentsMargins(0, -1, -1, -1);
  btn_min = FormUiButton(wid_title, "btn_min", horizontalLayout_2);
  btn_max = FormUiButton(wid_title, "btn_max", horizontalLayout_2);
  btn_close = FormUiButton(wid_title, "btn_close", horizontalLayout_2);
  horizontalLayout->addLayout(horizontalLayout_2);
  verticalLayout_2->addWidget(wid_title);

  // It has no parent until it is added to verticalLayout_2. Widgets put into it later become
  // children of fr_main.
  layout_content = new QHBoxLayout();
  layout_content->setObjectName("layout_content");
  verticalLayout_2->addLayout(layout_content);
  verticalLayout_7->addWidget(fr_main);

  // The order matters: the texts need the widgets to exist, and connectSlotsByName finds children
  // by the object names given above, so it must run before they are renamed.
  RetranslateUi(form);
  QMetaObject::connectSlotsByName(form);
}

// The source strings serve as lookup keys and are shown unchanged when no translation is found.
// Calling this again also clears lb_title, so the course title has to be set again afterwards.
void MainClassroomFormUi::RetranslateUi(QWidget* form) {
  form->setWindowTitle(QCoreApplication::translate("MainClassroomForm", "Form"));
  lb_title_note->setText(QCoreApplication::translate("MainClassroomForm", "(班课辅导)"));
  lb_logo->setText(QString());
  lb_title->setText(QString());
  btn_min->setText(QString());
  btn_max->setText(QString());
  btn_close->setText(QString());
}
