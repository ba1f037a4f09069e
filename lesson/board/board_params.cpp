/*
 * Copies a descriptor's size, kind, drawing flag and index into page parameters; margins stay 0,
 * and only kFollowView sets localIsStudent.
 */
#include "lesson/board/board_params.h"

#include "foundation/records/courseware_board_info.h"
#include "lesson/board/board_records.h"

BoardParams BoardParams::ForBoard(const CoursewareBoardInfo& info, int view_mode) {
  BoardParams params;
  params.width = info.width;
  params.height = info.height;
  params.kind = info.kind;
  params.drawingEnabled = info.drawEnabled;
  params.pageIndex = info.index;
  params.localIsStudent = view_mode == kFollowView;
  return params;
}
