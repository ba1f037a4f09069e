/*
 * Builds the menu's inner panel and its four buttons on the form passed in, leaving the pointers
 * in this object for the menu to restyle and connect.
 */
#include "courseware/ui/courseware_file_menu_ui.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

void UiCoursewareFileMenu::SetupUi(QWidget* form) {
  form->setObjectName(QStringLiteral("UiCoursewareFileMenu"));
  form->setWindowTitle(QStringLiteral("Form"));
  layout_main = new QVBoxLayout(form);
  layout_main->setContentsMargins(2, 2, 2, 4);
  wid_main = new QWidget(form);
  wid_main->setObjectName(QStringLiteral("wid_main"));
  layout_content = new QVBoxLayout(wid_main);
  layout_content->setContentsMargins(0, 0, 0, 0);
  // Each button is a child of wid_main and joins the layout at once, so the order of the calls
  // below is the order from top to bottom.
  const auto add_button = [this](const char* name, const QString& text) {
    auto* button = new QPushButton(text, wid_main);
    button->setObjectName(QLatin1String(name));
    layout_content->addWidget(button);
    return button;
  };
  btn_delete = add_button("btn_delete", QStringLiteral("删除"));
  btn_download = add_button("btn_download", QStringLiteral("下载"));
  btn_rename = add_button("btn_rename", QStringLiteral("重命名"));
  btn_move = add_button("btn_move", QStringLiteral("移动"));
  layout_main->addWidget(wid_main);
}
