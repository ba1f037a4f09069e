#pragma once

#include <deque>

#include "lesson/board/ui/courseware_board_set.h"

// The picture boards (kind 1): one drawing page per picture, one shown at a time.
// Pictures are fetched one at a time: the shown page first, then the others in page
// order, each next fetch started by the end of the one before.
class CoursewarePictureBoards : public CoursewareBoardSet {
  Q_OBJECT

public:
  CoursewarePictureBoards(int view_mode, QWidget* parent);

  // Pages missing below the descriptor's index are made empty; indexes above the
  // page bound are refused with a log line.
  void AddBoard(CoursewareBoardInfo& info);
  void UpdateBoard(CoursewareBoardInfo& info) { UpdatePage(info, true); }
  // One page with a caption is a placeholder and counts as none.
  int GetBoardCount() const override;
  void ShowBoard(int index, bool local);
  void ResizeBoards(int width, int height) { ResizeShownPage(width, height); }
  void ResetBoards();
  // The picture boards raise no commands.
  void SetCommandCallback(const BoardCommandCallback& /*callback*/) {}

  int QueuedDownloads() const { return static_cast<int>(download_queue_.size()); }

signals:
  void SignalDownloadImage();

public slots:
  void SlotDownloadImage();

protected:
  void OnBoardDownloaded(const std::u16string& path, const CoursewareBoardInfo& info) override;

private:
  void CreateBoard(CoursewareBoardInfo& info);

  std::deque<DrawBoard*> download_queue_;
};
