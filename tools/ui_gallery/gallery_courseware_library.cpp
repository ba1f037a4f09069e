/*
 * Builds gallery pages for the courseware library, its move dialog and the error-book preview
 * without a server. Each library or dialog page first creates its form, then emits the shared
 * model's result signals by hand, as if a query had just finished. The requester tag in those
 * signals must be the one of the widget being filled. The preview page works differently: it draws
 * its own page images to scratch files and hands over their paths.
 */
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_ppt_content_info.h"
#include "courseware/courseware_video_content_info.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/courseware_main_form_ex.h"
#include "courseware/ui/error_book_preview_form_ex.h"
#include "courseware/ui/move_file_to_folder_form.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "gallery.h"

namespace {

// Ids follow the position in names, starting at 1, so three names give folders 1, 2 and 3. An
// empty list gives no folders.
DirInfoVec LibraryFolders(const std::vector<std::u16string>& names) {
  DirInfoVec folders;
  int64_t id = 1;
  for (const std::u16string& name : names) {
    DirInfo folder;
    folder.id = id++;
    folder.folder_name = name;
    folders.push_back(folder);
  }
  return folders;
}

// Only state 3 carries a failure reason; for the other states the text stays empty.
H5DocItemInfo LibraryDeck(int id, const std::u16string& name, int state) {
  H5DocItemInfo deck;
  deck.id = id;
  deck.file_name = name;
  deck.state = state;
  deck.convert_failed_reason = state == 3 ? u"文件已损坏，无法转换" : u"";
  return deck;
}

// The library on its PPT tab with folders and decks in every conversion state,
// as the model hands them over, and the reason of the failed one clicked.
QWidget* MakeLibrary() {
  auto* form = new CoursewareMainFormEx;
  form->resize(860, 640);
  form->PPTButton()->setChecked(true);
  auto* model = static_cast<CoursewarePPTContentInfo*>(CourseWareInfoManager::GetInstance().ModelOf(3));
  // A signal reaches only the connections that exist when it is emitted, so the form has to be
  // created before this line. The same holds for the other pages here that emit on a model.
  emit model->SignalGetFolders(0, u"", 0, LibraryFolders({u"数学", u"物理", u"期末复习"}), 1,
                               MyCoursewareContentWidget::kRequesterTag, -1);
  emit model->SignalGetPPTs(0, u"", 0,
                            {LibraryDeck(101, u"函数.pdf", 2), LibraryDeck(102, u"几何初步.pptx", 1),
                             LibraryDeck(103, u"力学.pdf", 3), LibraryDeck(104, u"电磁学.pdf", 2),
                             LibraryDeck(105, u"光学.ppt", 0)},
                            1, MyCoursewareContentWidget::kRequesterTag, -1);
  MyCoursewareContentWidget* page = form->PPTPage();
  QEvent enter(QEvent::Enter);
  // Index 2 is the third deck sent above, 103, the one with state 3 and a failure reason. The
  // enter event goes to the tile first, because the press below is sent to the page and does not
  // name a tile itself.
  QCoreApplication::sendEvent(page->FileTiles().at(2).second, &enter);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(page, &press);
  return form;
}

// The video tab without videos.
QWidget* MakeLibraryEmptyVideos() {
  auto* form = new CoursewareMainFormEx;
  form->resize(860, 640);
  form->VideoButton()->setChecked(true);
  form->Stack()->setCurrentIndex(2);
  auto* model =
      static_cast<CoursewareVideoContentInfo*>(CourseWareInfoManager::GetInstance().ModelOf(2));
  // Folders and videos arrive as two separate results, so both are sent empty to tell the page
  // that the whole listing is done and has nothing in it.
  emit model->SignalGetFolders(0, u"", 0, {}, 1, MyCoursewareContentWidget::kRequesterTag, -1);
  emit model->SignalGetVideos(0, u"", 0, {}, 1, MyCoursewareContentWidget::kRequesterTag, -1);
  return form;
}

// The error-book kind, whose folders no other page fills.
QWidget* MakeMoveDialog() {
  // The kind given to the dialog and the kind passed to ModelOf below must match, here both 1, or
  // the folders would be emitted on a model of another kind.
  auto* dialog = new MoveFileToFolderForm(1, 0);
  auto* model = CourseWareInfoManager::GetInstance().ModelOf(1);
  emit model->SignalGetFolders(0, u"", 0, LibraryFolders({u"数学", u"物理", u"期末复习", u"作业"}), 1,
                               MoveFileToFolderForm::kFormTag, -1);
  return dialog;
}

// Writes one numbered exercise page to disk and returns its path. The number is part of the file
// name, so the pages do not overwrite each other. Both %1 marks in the text take the same number:
// page 2 reads "x + 2 = 5".
std::u16string LibraryPagePicture(int number) {
  const QString path = GalleryScratchPath(QString("gallery_error_book_%1.png").arg(number));
  QImage page(640, 480, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setFont(QFont("Noto Sans CJK SC", 28));
  painter.drawText(page.rect().adjusted(40, 40, -40, -40), Qt::AlignLeft | Qt::AlignTop,
                   QString("第%1题\n已知 x + %1 = 5，求 x。").arg(number));
  // The painter has to finish before the image it draws on is saved.
  painter.end();
  page.save(path);
  return path.toStdU16String();
}

QWidget* MakeErrorBookPreview() {
  auto* window = new ErrorBookPreviewFormEx(u"期中错题");
  window->InitWindow();
  std::vector<std::u16string> pages;
  for (int number = 1; number <= 4; ++number) {
    pages.push_back(LibraryPagePicture(number));
  }
  window->TitleLabel()->setText("期中错题");
  window->AddPages(pages);
  // The current page is chosen by path, so it must be one of those just added. The loop makes
  // four, so front() is valid.
  window->SetCurrentPage(pages.front());
  window->ShowCurrentPage();
  return window;
}

// The && chain runs from left to right, and a registration that returned false would skip those
// after it.
const bool kLibraryPages = RegisterGalleryPage("courseware_library", &MakeLibrary) &&
                           RegisterGalleryPage("courseware_library_empty_videos",
                                               &MakeLibraryEmptyVideos) &&
                           RegisterGalleryPage("courseware_move_dialog", &MakeMoveDialog) &&
                           RegisterGalleryPage("error_book_preview", &MakeErrorBookPreview);

}  // namespace
