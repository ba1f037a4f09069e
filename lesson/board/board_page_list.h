#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/records/courseware_board_info.h"

class QStackedLayout;
class QWidget;

// What a board set tells its container when a page's picture download ended: the
// path tried and the page's descriptor as it was added.
using PageImageCallback =
    std::function<void(const std::u16string& path, const CoursewareBoardInfo& info)>;

// The page descriptors of one board set in index order, and the three pages the
// set keeps track of: the one the local side is on, the one the last page change
// of either side named, and the one on screen.
class BoardPageList {
public:
  // Page indexes and counts from records and peers stay within this.
  static constexpr int kMaxPageIndex = 200;

  int Count() const { return static_cast<int>(pages_.size()); }
  // A copy of the descriptor, or a default one (index -1, no page) out of range.
  CoursewareBoardInfo Get(int index) const;
  CoursewareBoardInfo* At(int index);
  DrawBoard* PageAt(int index) const;
  void Append(const CoursewareBoardInfo& info) { pages_.push_back(info); }

  int localIndex = 0;
  int remoteIndex = 0;
  int shownIndex = 0;

  // Drops every descriptor and sets the three indexes to 0.
  void Clear();
  // Takes every drawing page below the set out of its stack and deletes it later.
  static void DropPages(QWidget* set, QStackedLayout* stack);

private:
  std::vector<CoursewareBoardInfo> pages_;
};
