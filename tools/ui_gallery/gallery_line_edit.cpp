/*
 * Shows a search edit with its drop-down list beneath it as a still picture. The popup is a local
 * window that is filled, shown and grabbed into a label, and it is destroyed when the function
 * returns.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "gallery.h"
#include "ui_kit/u_line_edit.h"
#include "ui_kit/u_popup_window.h"

namespace {

QWidget* MakeSearchEdit() {
  auto* host = new QWidget;
  host->setStyleSheet("QWidget{background-color:#f5f7fa;}");
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* edit = new ULineEdit(std::u16string());
  edit->setFixedWidth(330);
  edit->setPlaceholderText(QString::fromUtf8("搜索学生"));
  layout->addWidget(edit);

  // The popup is a window of its own: shown here as a picture under the edit.
  UPopupWindow popup(nullptr);
  popup.setFixedSize(336, 319);
  popup.SetItems(
      {QString::fromUtf8("王小明"), "Li Hua",
       QString::fromUtf8("一个非常非常长的搜索词，远远超过了弹出列表的宽度，应当被省略显示")});
  popup.ensurePolished();
  popup.show();
  auto* picture = new QLabel;
  // grab copies the rendered popup into a pixmap, so the label does not depend on the popup's
  // lifetime.
  picture->setPixmap(popup.grab());
  layout->addWidget(picture);
  return host;
}

const bool kRegistered = RegisterGalleryPage("search_line_edit", &MakeSearchEdit);

}  // namespace
