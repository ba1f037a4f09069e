/*
 * Looks up page descriptors with bounds checks and takes a board set's drawing pages off the
 * screen.
 */
#include "lesson/board/board_page_list.h"

#include <QStackedLayout>
#include <QWidget>

#include "lesson/board/ui/draw_board.h"

CoursewareBoardInfo BoardPageList::Get(int index) const {
  return index >= 0 && index < Count() ? pages_[static_cast<size_t>(index)] : CoursewareBoardInfo();
}

CoursewareBoardInfo* BoardPageList::At(int index) {
  // The pointer leads into the vector, so a later Append or Clear can invalidate it.
  return index >= 0 && index < Count() ? &pages_[static_cast<size_t>(index)] : nullptr;
}

DrawBoard* BoardPageList::PageAt(int index) const {
  return index >= 0 && index < Count() ? pages_[static_cast<size_t>(index)].board : nullptr;
}

void BoardPageList::Clear() {
  pages_.clear();
  localIndex = 0;
  remoteIndex = 0;
  shownIndex = 0;
}

// Only widgets are dropped here; the descriptors keep their board pointers until Clear is called.
void BoardPageList::DropPages(QWidget* set, QStackedLayout* stack) {
  for (DrawBoard* page : set->findChildren<DrawBoard*>()) {
    stack->removeWidget(page);
    page->deleteLater();
  }
}
