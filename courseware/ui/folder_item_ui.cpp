/*
 * Builds the folder tile's two rows, the icon's above the name's, without margins or spacing.
 */
#include "courseware/ui/folder_item_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void UiFolderItem::SetupUi(QWidget* form) {
  // The form's size and the labels' object names are only starting values; FolderItem sets its own
  // afterwards.
  form->setObjectName(QStringLiteral("UiFolderItem"));
  form->resize(400, 300);
  form->setWindowTitle(QStringLiteral("Form"));
  layout_main = new QVBoxLayout(form);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);
  // Made without a parent; addLayout below hands it to the main layout.
  horizontalLayout_2 = new QHBoxLayout();
  lb_folder_icon = new QLabel(form);
  lb_folder_icon->setObjectName(QStringLiteral("lb_folder_icon"));
  horizontalLayout_2->addWidget(lb_folder_icon);
  layout_main->addLayout(horizontalLayout_2);
  horizontalLayout = new QHBoxLayout();
  lb_folder_name = new QLabel(form);
  lb_folder_name->setObjectName(QStringLiteral("lb_folder_name"));
  lb_folder_name->setAlignment(Qt::AlignCenter);
  horizontalLayout->addWidget(lb_folder_name);
  layout_main->addLayout(horizontalLayout);
}
