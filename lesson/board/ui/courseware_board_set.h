#pragma once

#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_page_list.h"
#include "lesson/board/board_records.h"
#include "platform/nbase/weak_callback.h"

class DrawBoard;
class QStackedLayout;

// What the white, picture and PPT board sets share: their pages stacked one on
// another, the page descriptors with the local, remote and shown indexes, and the
// draw-op and page-image reports of their pages.
class CoursewareBoardSet : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using DrawOpCallback = std::function<void(const DrawOpInfo& op)>;

  virtual int GetBoardCount() const { return pages_.Count(); }
  CoursewareBoardInfo GetBoardInfo(int index) const { return pages_.Get(index); }
  virtual CoursewareBoardInfo GetShownBoardInfo() const { return pages_.Get(pages_.shownIndex); }
  virtual CoursewareBoardInfo GetRemoteBoardInfo() const { return pages_.Get(pages_.remoteIndex); }
  virtual CoursewareBoardInfo GetLocalBoardInfo() const { return pages_.Get(pages_.localIndex); }
  int GetShownIndex() const { return pages_.shownIndex; }
  int GetRemoteIndex() const { return pages_.remoteIndex; }
  int GetLocalIndex() const { return pages_.localIndex; }
  void SetShownIndex(int index) { pages_.shownIndex = index; }
  void SetRemoteIndex(int index) { pages_.remoteIndex = index; }
  void SetLocalIndex(int index) { pages_.localIndex = index; }
  void SetDrawOpCallback(DrawOpCallback callback) { draw_op_callback_ = std::move(callback); }
  void SetPageImageCallback(PageImageCallback callback) {
    page_image_callback_ = std::move(callback);
  }

protected:
  CoursewareBoardSet(int view_mode, QWidget* parent);

  // Binds the page's strokes and download ends to this set; the descriptor is the
  // one the page was made from.
  void BindPage(DrawBoard* page, const CoursewareBoardInfo& info);
  // Gives an existing page new content (with its download folder when asked) and
  // activates it; an index outside the pages changes nothing.
  void UpdatePage(CoursewareBoardInfo& info, bool with_folder);
  // Fixes the set's size, brings the shown page to it and activates that page.
  void ResizeShownPage(int width, int height);
  // Called on the GUI thread when a page's download ended.
  virtual void OnBoardDownloaded(const std::u16string& path, const CoursewareBoardInfo& info);
  // Takes the next queued page whose picture is not on disk yet off the download queue,
  // with the pages passed over: one already on disk (the shown page fetched it first)
  // reports no download end and would stop the chain. Null when none is left.
  static DrawBoard* TakeNextDownload(std::deque<DrawBoard*>* queue);

  QStackedLayout* stack_ = nullptr;
  int view_mode_ = kOwnView;
  BoardPageList pages_;

private:
  DrawOpCallback draw_op_callback_;
  PageImageCallback page_image_callback_;
};
