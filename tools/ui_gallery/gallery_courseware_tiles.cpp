/*
 * Lays out courseware tiles in a grid, one for each situation a user can meet, and on a second
 * page two variants of the file menu. Each tile is given its data, told to show it, and then
 * pushed into a transient state such as converting or downloading by calling the slots that live
 * events would call. Timers are stopped and progress is set by hand, so the picture does not
 * depend on when it is taken.
 */
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include "courseware/ui/courseware_file_menu.h"
#include "courseware/ui/error_book_file_item.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/ppt_file_item.h"
#include "courseware/ui/video_file_item.h"
#include "gallery.h"
#include "gallery_tile_ports.h"

namespace {

// A first page as a converted deck would show it.
std::u16string GallerySlide() {
  // The file name is fixed, so each call rewrites the same file with the same picture and the
  // tiles that use it share one path.
  const QString path = GalleryScratchPath(QStringLiteral("gallery_courseware_slide.png"));
  QImage slide(160, 90, QImage::Format_RGB32);
  slide.fill(QColor(0x3d, 0x7e, 0xbf));
  QPainter painter(&slide);
  painter.fillRect(20, 20, 120, 12, Qt::white);
  painter.fillRect(20, 44, 90, 8, QColor(0xcf, 0xe3, 0xf5));
  painter.fillRect(20, 60, 100, 8, QColor(0xcf, 0xe3, 0xf5));
  painter.end();
  slide.save(path);
  return path.toStdU16String();
}

// Makes a tile that shows a deck in the given state. The info must be set before ShowInfo, which
// takes no arguments and works from what the tile holds. Extra states such as a picture, a
// highlight or progress are added by the caller afterwards.
PPTFileItem* Deck(QWidget* parent, int id, const char16_t* name, int state) {
  auto* tile = new PPTFileItem(115, 115, parent);
  H5DocItemInfo deck;
  deck.id = id;
  deck.file_name = name;
  deck.state = state;
  tile->SetPPTInfo(deck);
  tile->ShowInfo();
  return tile;
}

// Every state a tile shows, in the library's 115 x 115 size.
QWidget* MakeCoursewareTiles() {
  // Called before the first tile is constructed, so that no tile is built or filled without it.
  UseQuietTilePorts();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("gallery_courseware_tiles"));
  // The id selector keeps the white background on the page itself; a bare declaration would also
  // apply to the tiles inside it.
  page->setStyleSheet(QStringLiteral("#gallery_courseware_tiles { background-color: #ffffff; }"));
  auto* grid = new QGridLayout(page);
  auto* folder = new FolderItem(115, 115, page);
  DirInfo info;
  info.id = 1;
  info.folder_name = u"期中复习资料";
  folder->SetDirInfo(info);
  folder->UpdateName();
  grid->addWidget(folder, 0, 0);

  PPTFileItem* converted = Deck(page, 2, u"分数的加法.pptx", 2);
  converted->SlotSetPicture(GallerySlide());
  grid->addWidget(converted, 0, 1);
  PPTFileItem* selected = Deck(page, 3, u"小数乘法练习.pdf", 2);
  selected->SlotSetPicture(GallerySlide());
  selected->SetHighlighted(true);
  grid->addWidget(selected, 0, 2);
  PPTFileItem* converting = Deck(page, 4, u"第三单元复习.pptx", 1);
  // The count is set first, then one timer step is run by hand and the timer stopped. The tile
  // thus shows a conversion under way that no longer advances while the page is on display.
  converting->SetTickCount(90);
  converting->OnUploadFinished();
  converting->SlotTimeOut();
  converting->ConversionTimer()->stop();
  grid->addWidget(converting, 0, 3);
  grid->addWidget(Deck(page, 5, u"损坏的课件.ppt", 3), 0, 4);

  grid->addWidget(Deck(page, 6, u"正在上传的讲义.pdf", -1), 1, 0);
  grid->addWidget(Deck(page, 7, u"上传失败的讲义.pdf", -2), 1, 1);
  PPTFileItem* downloading = Deck(page, 8, u"几何初步.pptx", 2);
  // The deck itself is converted, state 2; the download is a separate label on top of it. Progress
  // is started before its value is set to 60.
  downloading->SetStateLabel(BaseFileItem::kDownloading);
  downloading->StartProgress();
  downloading->SlotSetProgressVal(60);
  grid->addWidget(downloading, 1, 2);
  PPTFileItem* failed = Deck(page, 9, u"应用题专项.pptx", 2);
  failed->SetStateLabel(BaseFileItem::kDownloadFailed);
  grid->addWidget(failed, 1, 3);
  // Built without Deck because is_goods has to be in the info before SetPPTInfo receives it, and
  // Deck has no parameter for it.
  auto* bought = new PPTFileItem(115, 115, page);
  H5DocItemInfo goods;
  goods.id = 10;
  goods.file_name = u"精品课：分数应用";
  goods.state = 2;
  goods.is_goods = true;
  bought->SetPPTInfo(goods);
  bought->ShowInfo();
  bought->SlotSetPicture(GallerySlide());
  grid->addWidget(bought, 1, 4);

  auto* video = new VideoFileItem(115, 115, page);
  CourseVideoItemInfo clip;
  clip.id = 11;
  clip.video_name = u"通分讲解视频.mp4";
  // Set before the info is handed over, so the tile knows about the upload when ShowInfo runs and
  // progress starts.
  clip.uploading = true;
  video->SetVideoInfo(clip);
  video->ShowInfo();
  video->StartProgress();
  video->SlotSetProgressVal(35);
  grid->addWidget(video, 2, 0);
  auto* book = new ErrorBookFileItem(115, 115, page);
  ErrorSubjectItem item;
  item.id = 12;
  item.name = u"分数错题";
  item.userName = u"王小明";
  book->SetErrorBookInfo(item);
  book->ShowInfo();
  book->SetName(u"分数错题");
  grid->addWidget(book, 2, 1);
  return page;
}

// The menu of a PPT tile that is not downloaded yet, and of a downloaded error book.
QWidget* MakeCoursewareFileMenu() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("gallery_courseware_menus"));
  page->setStyleSheet(QStringLiteral("#gallery_courseware_menus { background-color: #f2f5f8; }"));
  // There is no layout here: the menus are placed by hand at x 10 and x 140, so the page needs a
  // fixed size to hold them both.
  page->setFixedSize(260, 170);
  auto* deck_menu = new CoursewareFileMenu(104, 0, page);
  deck_menu->SetMenuType(kFileMenuPPT);
  deck_menu->move(10, 10);
  auto* book_menu = new CoursewareFileMenu(104, 0, page);
  book_menu->SetMenuType(kFileMenuErrorBookDownloaded);
  book_menu->move(140, 10);
  return page;
}

const bool kRegistered = RegisterGalleryPage("courseware_tiles", &MakeCoursewareTiles) &&
                         RegisterGalleryPage("courseware_file_menu", &MakeCoursewareFileMenu);

}  // namespace
