/*
 * Manages the board pages of one courseware. It forwards each bound page's drawing and download
 * events to the set's own callbacks, copies new page data into the stored records, and applies
 * size changes to the page being shown.
 */
#include "lesson/board/ui/courseware_board_set.h"

#include <QStackedLayout>

#include "lesson/board/ui/draw_board.h"

CoursewareBoardSet::CoursewareBoardSet(int view_mode, QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), view_mode_(view_mode) {}

void CoursewareBoardSet::BindPage(DrawBoard* page, const CoursewareBoardInfo& info) {
  page->SetDrawOpCallback(ToWeakCallback([this](const DrawOpInfo& op) {
    if (draw_op_callback_) {
      draw_op_callback_(op);
    }
  }));
  // The info is captured by copy, so it outlives the caller's reference and travels with the
  // finished download.
  page->SetDownloadedCallback(
      ToWeakCallback([this, added = info](bool /*exists*/, const std::u16string& path) {
        OnBoardDownloaded(path, added);
      }));
}

void CoursewareBoardSet::UpdatePage(CoursewareBoardInfo& info, bool with_folder) {
  CoursewareBoardInfo* stored = pages_.At(info.index);
  if (stored == nullptr) {
    return;
  }
  // Saved before the record is overwritten, since info may carry no board or another one.
  DrawBoard* page = stored->board;
  *stored = info;
  if (page == nullptr) {
    return;
  }
  page->SetCaption(info.caption);
  page->SetDrawingEnabled(info.drawEnabled);
  if (with_folder) {
    page->SetDownloadFolder(info.folder);
  }
  page->SetImageUrl(info.imageUrl);
  page->SetActive(true);
  // Puts the kept board into the caller's info too, then stores the record again with it.
  info.board = page;
  *stored = info;
}

void CoursewareBoardSet::ResizeShownPage(int width, int height) {
  setFixedSize(width, height);
  DrawBoard* page = pages_.PageAt(pages_.shownIndex);
  if (page == nullptr) {
    return;
  }
  // Skips the resize when the size already matches.
  if (page->size() != QSize(width, height)) {
    page->ResizeBoard(width, height);
  }
  page->SetActive(true);
}

void CoursewareBoardSet::OnBoardDownloaded(const std::u16string& path,
                                           const CoursewareBoardInfo& info) {
  if (page_image_callback_) {
    page_image_callback_(path, info);
  }
}

// Drops null entries and pages that already have a local file, and removes the returned page from
// the queue as well; nullptr means nothing is left to download.
DrawBoard* CoursewareBoardSet::TakeNextDownload(std::deque<DrawBoard*>* queue) {
  while (!queue->empty()) {
    DrawBoard* page = queue->front();
    queue->pop_front();
    if (page != nullptr && page->LocalPath().empty()) {
      return page;
    }
  }
  return nullptr;
}
