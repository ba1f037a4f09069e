/*
 * Replays lists of numbered command records into a board container and checks the pages, strokes,
 * pen and presentation that come out. A record may move a side to a page, add pages or a
 * courseware, set the pen or carry one point of a stroke; a stroke lands on the page its side is
 * on at that moment, so the order of the records matters. White and picture pages named before
 * they exist are created, within a bound on page numbers. Strokes are stored without being drawn,
 * and a presentation is loaded once, after the boards exist. Records that cannot be used are
 * skipped, counted and logged by reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "lesson/board/ui/ppt_board.h"
#include "lesson/board/ui/sync_record_replay.h"
#include "tests/support/common_log_lines.h"

namespace {

// The meaning of the fields depends on the type: a1 may be a page or a courseware id, a2 an
// animation step or a page within a courseware, and s1 an address, a list of addresses or a colour
// text.
CommonCommandInfo Record(int type, int a1 = 0, int a2 = 0, std::string s1 = std::string()) {
  CommonCommandInfo record;
  record.type = type;
  record.i1 = a1;
  record.i2 = a2;
  record.s1 = std::move(s1);
  return record;
}

// A stroke point, with x and y as fractions of the page.
CommonCommandInfo At(int type, double x, double y) {
  CommonCommandInfo record = Record(type);
  record.d1 = x;
  record.d2 = y;
  return record;
}

// Down, move, up of one stroke: the teacher's (22-24) or the student's (37-39).
void Stroke(CommonCommandInfoVec* records, int down_type) {
  // The three types of a stroke are consecutive, so 22 gives 22, 23 and 24, and 37 gives 37, 38
  // and 39.
  records->push_back(At(down_type, 0.1, 0.1));
  records->push_back(At(down_type + 1, 0.3, 0.4));
  records->push_back(At(down_type + 2, 0.5, 0.5));
}

// Adds a fixed starting state and a way to read a page's units. Tests that replay over boards
// already there call ReplaySyncRecords themselves, because Replay resets first.
class SyncRecordReplayTest : public BoardFixture {
protected:
  // The lesson windows' start: reset, the first white page, then the replay.
  bool Replay(const CommonCommandInfoVec& records) {
    boards_->ResetBoards();
    AddWhite(1);
    boards_->ShowBoard(kBoardWhite, 0, -1, true);
    // Reading the shown page's strokes clears its drawn mark.
    Layer(kBoardWhite, 0)->ReadStrokeImage();
    return boards_->ReplaySyncRecords(records, true);
  }
  // The page's units once it is drawn, after checking that the replay drew nothing.
  std::vector<int> UnitsOf(int kind, int index) {
    PaintWidget* layer = Layer(kind, index);
    if (layer == nullptr) {
      // No list of unit flags equals this, so a missing page fails the caller's comparison and is
      // not followed as a null pointer.
      return {-1};
    }
    // Has to come before SetActive, which draws the page.
    EXPECT_FALSE(layer->IsModified()) << "page " << kind << "/" << index << " was drawn";
    layer->SetActive(true);
    return layer->EntryFlags();
  }
};

// These are flags of stored stroke units, not the side values PaintWidget::kTeacher and
// PaintWidget::kStudent that the layer's calls take.
constexpr int kTeacher = PaintWidget::kTeacherUnit;
constexpr int kStudent = PaintWidget::kStudentUnit;

TEST_F(SyncRecordReplayTest, StrokesStayOnThePageTheyWereDrawnOn) {
  CommonCommandInfoVec records;
  Stroke(&records, 22);
  Stroke(&records, 37);
  // Takes the teacher from white page 0 to page 1, which does not exist yet and is added by this
  // record.
  records.push_back(Record(26, 1));
  Stroke(&records, 22);
  records.push_back(Record(28, 0));
  records.push_back(Record(27, 0, 0, "https://cdn.example.com/pic_page0.png"));
  Stroke(&records, 22);
  // The student's change to a white page. The teacher is on the picture by now, so the next
  // student stroke on white page 2 shows that the sides are followed separately.
  records.push_back(Record(34, 2));
  Stroke(&records, 37);
  records.push_back(Record(26, 0));

  EXPECT_FALSE(Replay(records));
  EXPECT_EQ(UnitsOf(kBoardWhite, 0), (std::vector<int>{kTeacher, kStudent}));
  EXPECT_EQ(UnitsOf(kBoardWhite, 1), std::vector<int>{kTeacher});
  // The picture page was added after the page change that named it, before its strokes.
  EXPECT_EQ(UnitsOf(kBoardPicture, 0), std::vector<int>{kTeacher});
  EXPECT_EQ(UnitsOf(kBoardWhite, 2), std::vector<int>{kStudent});
  EXPECT_EQ(boards_->GetLocalBoardInfo().index, 0);
  // Record 34 had taken the student to page 2, yet after the closing record 26 both sides are on
  // page 0.
  EXPECT_EQ(boards_->GetRemoteBoardInfo().index, 0);
  EXPECT_EQ(boards_->GetShownKind(), kBoardWhite);
}

TEST_F(SyncRecordReplayTest, WhitePagesAreAddedUpToThePageNamed) {
  Replay({Record(26, 3)});
  // Page 0 was there from the start, so naming page 3 adds pages 1, 2 and 3.
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 4);
  EXPECT_EQ(boards_->GetBoardInfo(kBoardWhite, 3, 0).index, 3);
  EXPECT_TRUE(boards_->GetBoardInfo(kBoardWhite, 3, 0).drawEnabled);
  // Replayed without a reset: pages 3, 2 and 1 exist already, so the count stays at 4, and the
  // teacher ends on the last page named for that side.
  boards_->ReplaySyncRecords({Record(26, 3), Record(34, 2), Record(26, 1)}, true);
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 4);
  EXPECT_EQ(boards_->GetLocalBoardInfo().index, 1);
}

TEST_F(SyncRecordReplayTest, PicturesTakeThePageNumberOfTheirAddress) {
  const std::string fourth = "https://cdn.example.com/pc_page4x_leaf2.png";
  // The number is read from the digits after the page marker and stops at the x, giving 4. Pages 0
  // to 3 are added below it, hence a count of 5.
  Replay({Record(27, 0, 0, fourth), Record(28, 4)});
  EXPECT_EQ(boards_->GetBoardCount(kBoardPicture, -1), 5);
  EXPECT_EQ(boards_->GetBoardInfo(kBoardPicture, 4, 0).imageUrl, fourth);
  EXPECT_EQ(boards_->GetShownKind(), kBoardPicture);
  EXPECT_EQ(boards_->GetLocalBoardInfo().imageUrl, fourth);

  struct Case {
    const char* text;
    int page;
  };
  // No marker or no digits gives page 0. The highest page is 200; anything above gives -1, also
  // numbers too long for an int. With two markers the first one counts, so 3 and not 7.
  for (const Case& c :
       {Case{"pic_page4x", 4}, Case{"pic.png", 0}, Case{"pic_page", 0}, Case{"pic_pagex", 0},
        Case{"pic_page200", 200}, Case{"pic_page201", -1}, Case{"a_page1000000000", -1},
        Case{"a_page99999999999999999999", -1}, Case{"a_page3_page7", 3}}) {
    EXPECT_EQ(SyncRecordReplay::PageNumberOf(c.text), c.page) << c.text;
  }
}

TEST_F(SyncRecordReplayTest, ColourRecordsSetTheFollowingStrokesAndThePen) {
  CommonCommandInfoVec records;
  // The leading # may be missing, as here.
  records.push_back(Record(25, 0, 0, "0097db"));
  Stroke(&records, 22);
  records.push_back(Record(25, 0, 0, "#ff0000"));
  // An empty text and one with too few digits are no colours, and the red set before them stays in
  // force.
  records.push_back(Record(25, 0, 0, ""));
  records.push_back(Record(25, 0, 0, "#ff00"));
  records.push_back(Record(25, 0, 0, "red"));
  Stroke(&records, 22);
  Replay(records);
  EXPECT_EQ(boards_->GetPenColor(), QColor("#ff0000"));
  PaintWidget* layer = Layer(kBoardWhite, 0);
  EXPECT_EQ(layer->PenColor(PaintWidget::kTeacher), QColor("#ff0000"));
  // The pen is stored, and the next page change applies it.
  AddWhite(2);
  boards_->ShowBoard(kBoardWhite, 1, -1, true);
  EXPECT_EQ(Layer(kBoardWhite, 1)->PenColor(PaintWidget::kTeacher), QColor("#ff0000"));
}

TEST_F(SyncRecordReplayTest, NothingToReplayChangesNothing) {
  AddWhite(2);
  boards_->ShowBoard(kBoardWhite, 1, -1, true);
  boards_->SetPen("#0097db", "blue");
  // Called directly, since Replay would reset the boards whose state is to be kept. An empty list
  // leaves the pen, the shown page and the page count alone.
  EXPECT_FALSE(boards_->ReplaySyncRecords({}, true));
  EXPECT_EQ(boards_->GetPenColor(), QColor("#0097db"));
  EXPECT_EQ(boards_->GetShownPageIndex(), 1);
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 2);
}

// Unknown types, pages beyond the bound and wild numbers are skipped; the rest of
// the history still counts.
TEST_F(SyncRecordReplayTest, RecordsOutOfBoundsAreSkipped) {
  CommonCommandInfoVec records;
  // Types the replay does not act on, each with a page and an address that would be usable in
  // another record.
  for (int type : {-5, 0, 1, 14, 20, 21, 48, 1000}) {
    records.push_back(Record(type, 5, 5, "https://cdn.example.com/x_page5.png"));
  }
  // Each type gets a number far above the bound and one below zero. Adding pages up to the first
  // number would exhaust memory, so the bound must be checked before any page is made.
  for (int type : {26, 28, 34, 35, 36, 18, 17}) {
    records.push_back(Record(type, 1000000000));
    records.push_back(Record(type, -1));
  }
  records.push_back(Record(27, 0, 0, "https://cdn.example.com/x_page1000000000.png"));
  records.push_back(Record(27, 0, 0, "https://cdn.example.com/x_page201.png"));
  // Coordinates that are no place on a page, and no release after them, so the press is still open
  // when the teacher changes page. The proper stroke on page 1 must still become exactly one unit.
  records.push_back(At(22, 1e300, 0.5));
  records.push_back(At(23, std::nan(""), 0.5));
  records.push_back(Record(43, 1000000000));
  records.push_back(Record(26, 1));
  Stroke(&records, 22);
  EXPECT_FALSE(Replay(records));
  // Page 0 from the start and page 1 from the one usable page record.
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 2);
  EXPECT_EQ(boards_->GetBoardCount(kBoardPicture, -1), 0);
  EXPECT_EQ(UnitsOf(kBoardWhite, 1), std::vector<int>{kTeacher});
  EXPECT_EQ(boards_->GetShownKind(), kBoardWhite);
}

TEST_F(SyncRecordReplayTest, VideoBoardsAreWhitePagesWithTheirFirstFrame) {
  const std::string video = "https://cdn.example.com/lesson.mp4";
  // The video becomes white page 1, the next free index after page 0. The replay answers true here
  // and in the courseware history, which both hold a record 16 with value 1, and false in the
  // other histories whose answer is checked.
  EXPECT_TRUE(Replay({Record(19, 0, 0, video), Record(16, 1)}));
  const CoursewareBoardInfo info = boards_->GetBoardInfo(kBoardWhite, 1, 0);
  EXPECT_EQ(info.mediaUrl, video);
  EXPECT_EQ(info.imageUrl, video + "?vframe/jpg/offset/0");
  EXPECT_EQ(info.folder, boards_->WhiteFolder());
  CommonCommandInfoVec many(300, Record(19, 0, 0, video));
  boards_->ReplaySyncRecords(many, true);
  // Page numbers run from 0 to 200, so 201 pages fit. Two exist already; 199 of the 300 records
  // add one and the rest are skipped.
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 201);
}

// A JSON array holding the same address count times, with a comma before each entry but the first;
// a count of 0 gives an empty array.
std::string Addresses(int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) {
    list += (i == 0 ? "\"" : ",\"") + std::string("https://cdn.example.com/s.png\"");
  }
  return list + "]";
}

TEST_F(SyncRecordReplayTest, CoursewaresComeBackWithTheirPagesStepsAndPresentation) {
  const std::string first = std::string(kDeck) + "?v=1";
  CommonCommandInfoVec records;
  // Adds courseware 0 with three pages. The page records that follow refer to it without naming
  // its id.
  records.push_back(Record(33, 0, 0, Addresses(3)));
  records.push_back(Record(18, 1));
  Stroke(&records, 22);
  records.push_back(Record(15, 0, 0, first));
  records.push_back(Record(36, 0));
  Stroke(&records, 37);
  // Moves the teacher to slide 2 and sets its animation step to 3.
  records.push_back(Record(17, 2, 3));
  // Step 5000 is out of bounds, so the record is dropped and slide 0 keeps step 0.
  records.push_back(Record(17, 0, 5000));
  records.push_back(Record(17, 2, 3));
  records.push_back(Record(16, 1));
  // Replaces the address given earlier; the view must not load the first one at all.
  records.push_back(Record(15, 0, 0, kDeck));
  // More addresses than the 200 allowed, so the record is dropped and courseware 0 keeps its three
  // pages.
  records.push_back(Record(44, 0, 0, Addresses(10000)));

  EXPECT_TRUE(Replay(records));
  ASSERT_EQ(boards_->GetPPTCoursewares().size(), 1u);
  EXPECT_EQ(boards_->GetPPTCoursewares().at(0).boards.size(), 3u);
  EXPECT_TRUE(boards_->GetPPTCoursewares().at(0).centreImage);
  EXPECT_EQ(boards_->GetShownKind(), kBoardPPTImages);
  EXPECT_EQ(boards_->GetLocalBoardInfo().index, 2);
  auto* slide = qobject_cast<PPTBoard*>(boards_->GetLocalBoardInfo().board);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->GetAnimationStep(), 3);
  EXPECT_EQ(qobject_cast<PPTBoard*>(boards_->PPTBoards()->GetPageInfo(0).board)->GetAnimationStep(),
            0);
  EXPECT_EQ(UnitsOf(kBoardPPTImages, 1), std::vector<int>{kTeacher});
  EXPECT_EQ(UnitsOf(kBoardPPTImages, 0), std::vector<int>{kStudent});
  // The last address, loaded once, after every board exists.
  ASSERT_NE(view_, nullptr);
  EXPECT_EQ(view_->loads, std::vector<QUrl>{QUrl(kDeck)});
  EXPECT_EQ(boards_->GetLoadedH5PPTUrl(), kDeck);
}

TEST_F(SyncRecordReplayTest, CoursewareRecordsAddRemoveAndRestore) {
  // A text that is no list still makes a courseware, one of the H5 kind without pages, and record
  // 41 can then show it.
  Replay({Record(44, 0, 0, "not a list"), Record(41, 0, 0)});
  ASSERT_EQ(boards_->GetPPTCoursewares().size(), 1u);
  EXPECT_TRUE(boards_->GetPPTCoursewares().at(0).boards.empty());
  EXPECT_FALSE(boards_->GetPPTCoursewares().at(0).centreImage);
  EXPECT_EQ(boards_->GetPPTCoursewares().at(0).kind, kBoardPPTH5);

  // Courseware 0 is added and removed again; courseware 7 is added with four pages, and record 41
  // shows its page 3.
  Replay({Record(33, 0, 0, Addresses(2)), Record(42, 0), Record(40, 7, 0, Addresses(4)),
          Record(41, 7, 3)});
  ASSERT_EQ(boards_->GetPPTCoursewares().size(), 1u);
  EXPECT_EQ(boards_->GetPPTCoursewares().at(7).boards.size(), 4u);
  EXPECT_EQ(boards_->GetShownBoardInfo().coursewareId, 7);
  EXPECT_EQ(boards_->GetShownPageIndex(), 3);
  // No record gave a presentation address, so no presentation view was made.
  EXPECT_EQ(view_, nullptr);
}

TEST_F(SyncRecordReplayTest, PageAddressListsAreJsonArraysWithinTheBound) {
  std::vector<std::string> addresses;
  EXPECT_TRUE(SyncRecordReplay::ReadPageAddresses(R"(["a", 3, null, "b"])", &addresses));
  // Entries that are not strings become empty addresses instead of being left out, so b keeps its
  // place as the fourth page.
  EXPECT_EQ(addresses, (std::vector<std::string>{"a", "", "", "b"}));
  // Unreadable text counts as a list without pages and answers true; false is kept for lists that
  // are too long. The vector still holds the four entries from above on the first pass, so it must
  // be emptied as well.
  for (const char* text : {"", "{\"a\": 1}", "[\"a\"", "\"a\"", "[1] trailing"}) {
    EXPECT_TRUE(SyncRecordReplay::ReadPageAddresses(text, &addresses)) << text;
    EXPECT_TRUE(addresses.empty()) << text;
  }
  EXPECT_TRUE(SyncRecordReplay::ReadPageAddresses(Addresses(200), &addresses));
  EXPECT_EQ(addresses.size(), 200u);
  EXPECT_FALSE(SyncRecordReplay::ReadPageAddresses(Addresses(201), &addresses));
  EXPECT_FALSE(SyncRecordReplay::ReadPageAddresses(Addresses(10000), &addresses));
  // The refused lists also clear the vector, which held 200 addresses after the last accepted one.
  EXPECT_TRUE(addresses.empty());
  // Deep nesting must end as unreadable text, without exhausting the stack.
  std::string deep(100000, '[');
  EXPECT_TRUE(SyncRecordReplay::ReadPageAddresses(deep, &addresses));
  EXPECT_TRUE(addresses.empty());
}

// A file of bad records adds one line per kind of skip, with the count and the first
// record's details, not one line per record.
TEST_F(SyncRecordReplayTest, SkippedRecordsAreCountedAndLoggedOncePerReason) {
  CommonCommandInfoVec records;
  for (int i = 0; i < 3000; ++i) {
    records.push_back(Record(25, 0, 0, "no colour"));
    // Pages 201 to 3200, so the first one is just past the bound.
    records.push_back(Record(26, 201 + i));
  }
  records.push_back(Record(17, 0, 5000));
  records.push_back(Record(27, 0, 0, "https://cdn.example.com/pic_page999.png"));
  records.push_back(Record(33, 0, 0, Addresses(201)));
  records.push_back(Record(25, 0, 0, "ff0000"));
  // Created right before the replay, so that its lines are the ones captured.
  CommonLogLines log;
  Replay(records);
  std::vector<std::string> skipped;
  for (const std::string& line : log.Lines()) {
    if (line.find("skipped") != std::string::npos) {
      // Cuts off the log prefix up to its closing bracket, leaving text that can be compared
      // exactly.
      skipped.push_back(line.substr(line.find("] ") + 2));
    }
  }
  // The 6003 bad records come down to five lines. The page line carries the total of 3000 and the
  // details of the first such record, 26 with page 201.
  EXPECT_EQ(skipped,
            (std::vector<std::string>{
                "replayed colour record skipped: not a colour text x3000\n",
                "replayed record skipped: page out of bounds x3000, the first: record "
                "26, page 201\n",
                "replayed animation step skipped: out of bounds x1, the first: step 5000\n",
                "replayed picture skipped: page number out of bounds x1\n",
                "replayed courseware record skipped: more than 200 pages x1, the first: "
                "record 33\n",
            }));
  // The good colour after them still counts.
  EXPECT_EQ(boards_->GetPenColor(), QColor(255, 0, 0));
}

}  // namespace
