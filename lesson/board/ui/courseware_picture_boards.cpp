/*
 * Keeps one drawing page per picture, with a page's place in the list equal to its index, and
 * fetches the pictures through a queue. AddBoard updates an existing page or appends new ones, and
 * each page with an address joins the queue. The end of a download raises SignalDownloadImage,
 * whose slot activates the next queued page, and so on until the queue is empty.
 */
#include "lesson/board/ui/courseware_picture_boards.h"

#include <QStackedLayout>

#include "foundation/log_line.h"
#include "lesson/board/board_params.h"
#include "lesson/board/ui/draw_board.h"

CoursewarePictureBoards::CoursewarePictureBoards(int view_mode, QWidget* parent)
    : CoursewareBoardSet(view_mode, parent) {
  connect(this, &CoursewarePictureBoards::SignalDownloadImage, this,
          &CoursewarePictureBoards::SlotDownloadImage);
}

void CoursewarePictureBoards::AddBoard(CoursewareBoardInfo& info) {
  if (info.index > BoardPageList::kMaxPageIndex) {
    LOG_LINE(LV_WAR, u"picture page {0} refused: beyond the page bound")
        .AppendInt64(info.index);
    return;
  }
  // With 2 pages held, index 1 updates a page, while index 4 makes fillers 2 and 3 and then page
  // 4.
  const int count = pages_.Count();
  if (info.index < count) {
    UpdateBoard(info);
    return;
  }
  for (int gap = count; gap < info.index; ++gap) {
    // A filler gets no picture address, so it does not enter the download queue.
    CoursewareBoardInfo filler;
    filler.index = gap;
    filler.kind = info.kind;
    filler.folder = info.folder;
    filler.fillerFolder = info.fillerFolder;
    filler.drawEnabled = info.drawEnabled;
    CreateBoard(filler);
  }
  CreateBoard(info);
}

void CoursewarePictureBoards::CreateBoard(CoursewareBoardInfo& info) {
  auto* page = new DrawBoard(BoardParams::ForBoard(info, view_mode_), nullptr);
  page->SetCaption(info.caption);
  page->SetImageUrl(info.imageUrl);
  page->SetDownloadFolder(info.folder);
  BindPage(page, info);
  page->SetActive(false);
  // Set before Append so that the descriptor put in the list names its page.
  info.board = page;
  // A refused address leaves the page without one: it would never fetch, and the
  // chain would stop at it.
  if (!page->ImageUrl().empty()) {
    download_queue_.push_back(page);
  }
  stack_->addWidget(page);
  pages_.Append(info);
}

int CoursewarePictureBoards::GetBoardCount() const {
  const int count = pages_.Count();
  return count == 1 && !pages_.Get(0).caption.empty() ? 0 : count;
}

// An index of -1 shows the current page again. For an index without a page the remote and local
// indexes still move, but the screen and the shown index stay.
void CoursewarePictureBoards::ShowBoard(int index, bool local) {
  if (index == -1) {
    index = pages_.shownIndex;
  }
  pages_.remoteIndex = index;
  if (local) {
    pages_.localIndex = index;
  } else if (view_mode_ != kFollowView) {
    return;
  }
  if (DrawBoard* page = pages_.PageAt(index)) {
    stack_->setCurrentWidget(page);
    pages_.shownIndex = index;
  }
}

void CoursewarePictureBoards::ResetBoards() {
  // The queue holds bare page pointers, so it is emptied before the pages are dropped.
  download_queue_.clear();
  BoardPageList::DropPages(this, stack_);
  pages_.Clear();
}

void CoursewarePictureBoards::SlotDownloadImage() {
  if (DrawBoard* page = TakeNextDownload(&download_queue_)) {
    page->SetActive(true);
  }
}

// The page reports on the GUI thread, so the queue is read where it is kept.
void CoursewarePictureBoards::OnBoardDownloaded(const std::u16string& path,
                                                const CoursewareBoardInfo& info) {
  CoursewareBoardSet::OnBoardDownloaded(path, info);
  if (!download_queue_.empty()) {
    emit SignalDownloadImage();
  }
}
