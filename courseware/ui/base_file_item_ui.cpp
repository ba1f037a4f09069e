/*
 * Builds the widgets of a file tile on the form passed in and stacks them in three rows: picture,
 * name, then the progress bar with its cancel button. The rows are created without a parent and
 * handed to layout_main by addLayout, while the form owns the widgets. The pointers stay in this
 * object for the caller to use afterwards.
 */
#include "courseware/ui/base_file_item_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

void UiBaseFileItem::SetupUi(QWidget* form) {
  form->setObjectName(QStringLiteral("UiBaseFileItem"));
  form->resize(400, 300);
  form->setWindowTitle(QStringLiteral("Form"));
  layout_main = new QVBoxLayout(form);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 8, 0, 0);
  horizontalLayout = new QHBoxLayout();
  const QMargins margins = horizontalLayout->contentsMargins();
  // The setter takes four margins, so three are written back as read and just the bottom one
  // becomes 2.
  horizontalLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), 2);
  lb_pic = new QLabel(form);
  lb_pic->setObjectName(QStringLiteral("lb_pic"));
  horizontalLayout->addWidget(lb_pic);
  layout_main->addLayout(horizontalLayout);
  horizontalLayout_2 = new QHBoxLayout();
  lb_text = new QLabel(form);
  lb_text->setObjectName(QStringLiteral("lb_text"));
  lb_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  horizontalLayout_2->addWidget(lb_text);
  layout_main->addLayout(horizontalLayout_2);
  horizontalLayout_3 = new QHBoxLayout();
  progressBar = new QProgressBar(form);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setValue(0);
  horizontalLayout_3->addWidget(progressBar);
  btn_cancel_progress = new QPushButton(form);
  btn_cancel_progress->setObjectName(QStringLiteral("btn_cancel_progress"));
  horizontalLayout_3->addWidget(btn_cancel_progress);
  layout_main->addLayout(horizontalLayout_3);
}
