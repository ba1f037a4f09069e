/*
 * Checks which integers count as board kinds, and how a courseware record and a view mode become
 * the settings of a page.
 */
#include <gtest/gtest.h>

#include "foundation/records/courseware_board_info.h"
#include "lesson/board/board_params.h"
#include "lesson/board/board_records.h"

namespace {

TEST(BoardRecordsTest, OnlyTheFourKindsNameABoard) {
  for (int kind : {0, 1, 2, 3}) {
    EXPECT_TRUE(IsBoardKind(kind)) << kind;
  }
  // -1 and 4 sit directly beside the accepted range 0 to 3, so an off-by-one at either end fails
  // here.
  for (int kind : {-1, 4, 100}) {
    EXPECT_FALSE(IsBoardKind(kind)) << kind;
  }
}

TEST(BoardRecordsTest, PageParametersComeFromTheDescriptorAndTheViewMode) {
  // A record left at its defaults already describes a drawable page, with index -1.
  CoursewareBoardInfo info;
  const BoardParams own = BoardParams::ForBoard(info, kOwnView);
  EXPECT_EQ(own.width, 400);
  EXPECT_EQ(own.height, 300);
  EXPECT_EQ(own.kind, 0);
  EXPECT_TRUE(own.drawingEnabled);
  EXPECT_EQ(own.pageIndex, -1);
  EXPECT_EQ(own.marginX, 0);
  EXPECT_EQ(own.marginY, 0);
  EXPECT_FALSE(own.localIsStudent);
  info.kind = kBoardPicture;
  info.index = 7;
  info.drawEnabled = false;
  const BoardParams follow = BoardParams::ForBoard(info, kFollowView);
  EXPECT_EQ(follow.kind, 1);
  EXPECT_EQ(follow.pageIndex, 7);
  EXPECT_FALSE(follow.drawingEnabled);
  EXPECT_TRUE(follow.localIsStudent);
}

}  // namespace
