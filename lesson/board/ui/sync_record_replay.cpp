/*
 * Rebuilds the boards from a recorded history. Run gives the records in order to Handle, which
 * adds boards, moves the page indexes or queues drawing operations in a teacher list and a student
 * list. A page change first calls Flush, so the waiting operations land on the pages that were
 * current when they were recorded; Run flushes once more after the last record. The colour is
 * carried along in running_color_ and given to the boards again after a page is shown. Records
 * with values out of bounds are counted in skipped_, which is written once at the end.
 */
#include "lesson/board/ui/sync_record_replay.h"

#include "foundation/color_text.h"
#include "foundation/convert_util.h"
#include "foundation/json_parse.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"
#include "lesson/board/board_page_list.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/courseware_picture_boards.h"
#include "lesson/board/ui/courseware_white_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/ppt_board.h"

namespace {

// The synchronisation type numbers the replay reads.
enum SyncType {
  kH5Address = 15,
  kH5Shown = 16,
  kPPTStep = 17,
  kPPTPage = 18,
  kVideoBoard = 19,
  // Down, move and up must stay consecutive in this group, as in the student and erase groups:
  // Handle subtracts the group's first value to find the operation type.
  kTeacherDown = 22,
  kTeacherMove = 23,
  kTeacherUp = 24,
  kSyncColour = 25,
  kWhitePage = 26,
  kPicture = 27,
  kPicturePage = 28,
  kStudentUndo = 29,
  kTeacherUndo = 30,
  kStudentClear = 31,
  kTeacherClear = 32,
  kPPTImages = 33,
  kRemoteWhitePage = 34,
  kRemotePicturePage = 35,
  kRemotePPTPage = 36,
  kStudentDown = 37,
  kStudentMove = 38,
  kStudentUp = 39,
  kPPTAgain = 40,
  kPPTOfCourseware = 41,
  kPPTDeleted = 42,
  kRotation = 43,
  kPPTH5 = 44,
  kEraseDown = 45,
  kEraseMove = 46,
  kEraseUp = 47,
};

// The operation types stored in the two stroke lists. They run in the same order as the record
// types, so a kTeacherMove record gives 1 + 23 - 22 = 2, which is kOpMove.
enum OpType {
  kOpDown = 1,
  kOpMove = 2,
  kOpUp = 3,
  kOpUndo = 4,
  kOpClear = 5,
  kOpColour = 6,
  kOpEraseDown = 7,
  kOpEraseMove = 8,
  kOpEraseUp = 9,
};

constexpr char kPageMarker[] = "_page";
constexpr char kFirstFrame[] = "?vframe/jpg/offset/0";
constexpr char kBlack[] = "#000000";

}  // namespace

SyncRecordReplay::SyncRecordReplay(CoursewareBoards* boards, bool draw_enabled)
    : boards_(boards),
      draw_enabled_(draw_enabled),
      running_color_(kBlack),
      skipped_(__FILE__, __LINE__, LV_WAR) {}

// An empty history returns before the boards are touched, so their pen and pages stay as they
// were.
bool SyncRecordReplay::Run(const CommonCommandInfoVec& records) {
  if (records.empty()) {
    return false;
  }
  for (const CommonCommandInfo& record : records) {
    Handle(record);
  }
  // No page change follows the last strokes, so they are applied here.
  Flush();
  // A colour record changes the replay's own colour and the stroke list, not the boards' pen.
  // Without this line a colour set after the last page change would be lost.
  boards_->pen_color_ = running_color_;
  // Each address record overwrites the one before, so a history with several presentations loads
  // the last one, once.
  if (!pending_h5_url_.empty()) {
    boards_->LoadH5PPT(pending_h5_url_);
  }
  skipped_.Write();
  return h5_shown_;
}

void SyncRecordReplay::Handle(const CommonCommandInfo& record) {
  switch (record.type) {
    case kH5Address:
      pending_h5_url_ = record.s1;
      break;
    case kH5Shown:
      h5_shown_ = record.i1 == 1;
      break;
    case kPPTStep:
      if (IsPageWithinBounds(record, record.i1)) {
        SetPPTStep(record.i1, record.i2);
      }
      break;
    case kPPTPage:
      if (IsPageWithinBounds(record, record.i1)) {
        ShowPPT(record.i1, true, 0);
      }
      break;
    case kVideoBoard:
      AddVideoBoard(record.s1);
      break;
    case kTeacherDown:
    case kTeacherMove:
    case kTeacherUp:
      AddTeacherOp(kOpDown + record.type - kTeacherDown, record);
      break;
    case kSyncColour:
      SetColour(record);
      break;
    case kWhitePage:
      if (IsPageWithinBounds(record, record.i1)) {
        ShowWhite(record.i1, true);
      }
      break;
    case kPicture:
      AddPicture(record.s1);
      break;
    case kPicturePage:
      if (IsPageWithinBounds(record, record.i1)) {
        ShowPicture(record.i1, true);
      }
      break;
    case kStudentUndo:
      // Undo and clear are queued in the same list as the strokes, so they act at their recorded
      // place among them.
      AddStudentOp(kOpUndo, CommonCommandInfo());
      break;
    case kTeacherUndo:
      AddTeacherOp(kOpUndo, CommonCommandInfo());
      break;
    case kStudentClear:
      AddStudentOp(kOpClear, CommonCommandInfo());
      break;
    case kTeacherClear:
      AddTeacherOp(kOpClear, CommonCommandInfo());
      break;
    case kPPTImages:
      AddCourseware(record, kBoardPPTImages, true, 0);
      break;
    case kRemoteWhitePage:
      if (IsPageWithinBounds(record, record.i1)) {
        ShowWhite(record.i1, false);
      }
      break;
    case kRemotePicturePage:
      if (IsPageWithinBounds(record, record.i1)) {
        ShowPicture(record.i1, false);
      }
      break;
    case kRemotePPTPage:
      if (IsPageWithinBounds(record, record.i1)) {
        // With local false the courseware id is not read, so the -1 has no effect here.
        ShowPPT(record.i1, false, -1);
      }
      break;
    case kStudentDown:
    case kStudentMove:
    case kStudentUp:
      AddStudentOp(kOpDown + record.type - kStudentDown, record);
      break;
    case kPPTAgain:
      AddCourseware(record, kBoardPPTImages, false, record.i1);
      break;
    case kPPTOfCourseware:
      // This record has its page in i2 and the courseware id in i1; the other page records have
      // the page in i1.
      if (IsPageWithinBounds(record, record.i2)) {
        ShowPPT(record.i2, true, record.i1);
      }
      break;
    case kPPTDeleted:
      boards_->DeletePPTCourseware(record.i1);
      break;
    case kRotation:
      boards_->SetLocalPageRotation(record.i1);
      break;
    case kPPTH5:
      AddCourseware(record, kBoardPPTH5, true, 0);
      break;
    case kEraseDown:
    case kEraseMove:
    case kEraseUp:
      AddTeacherOp(kOpEraseDown + record.type - kEraseDown, record);
      break;
    default:
      break;
  }
}

// Both ends are allowed: 0 and kMaxPageIndex pass. A refused page leaves a tally entry and the
// caller skips the record, so the indexes keep their last good values.
bool SyncRecordReplay::IsPageWithinBounds(const CommonCommandInfo& record, int page) {
  if (page >= 0 && page <= BoardPageList::kMaxPageIndex) {
    return true;
  }
  skipped_.Add(u"replayed record skipped: page out of bounds",
               u"record " + Int64ToStringW(record.type) + u", page " + Int64ToStringW(page));
  return false;
}

// The waiting strokes are handed over, not copied: nothing reads them afterwards.
void SyncRecordReplay::Flush() {
  if (!teacher_ops_.empty()) {
    // The teacher's operations go to the local side's page and the student's to the remote side's.
    // Without a current page they are dropped by the clear below, so they cannot turn up on a
    // later page.
    if (DrawBoard* page = boards_->LocalPage()) {
      page->ApplyTeacherDrawOps(std::move(teacher_ops_), false);
    }
    teacher_ops_.clear();
  }
  if (!student_ops_.empty()) {
    if (DrawBoard* page = boards_->RemotePage()) {
      page->ApplyStudentDrawOps(std::move(student_ops_), false);
    }
    student_ops_.clear();
  }
}

void SyncRecordReplay::AddTeacherOp(int type, const CommonCommandInfo& record) {
  // The colour stays invalid here; only the kOpColour entry made in SetColour carries one.
  teacher_ops_.push_back({type, record.d1, record.d2, QColor()});
}

void SyncRecordReplay::AddStudentOp(int type, const CommonCommandInfo& record) {
  student_ops_.push_back({type, record.d1, record.d2, QColor()});
}

// Red is the high byte: "ff0000" is red. Anything but six digits is no colour.
void SyncRecordReplay::SetColour(const CommonCommandInfo& record) {
  if (!IsHexColorText(record.s1)) {
    skipped_.Add(u"replayed colour record skipped: not a colour text");
    return;
  }
  // For "0097db" the shifts give red 0, green 151 and blue 219.
  const int rgb = ParseHexColor(record.s1);
  running_color_ = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  // Queued among the strokes, so that the change keeps its place between those drawn before and
  // after it.
  teacher_ops_.push_back({kOpColour, 0.0, 0.0, running_color_});
}

void SyncRecordReplay::ShowWhite(int page, bool local) {
  // This must come before any kind or index changes, while the boards still point to the page the
  // waiting strokes were drawn on.
  Flush();
  CoursewareWhiteBoards* white = boards_->white_;
  boards_->remote_kind_ = kBoardWhite;
  white->SetRemoteIndex(page);
  // The remote side moves in either case; a local record moves both sides and the shown page.
  if (local) {
    boards_->local_kind_ = kBoardWhite;
    white->SetLocalIndex(page);
    white->SetShownIndex(page);
  }
  // A history may name a page that no record created, so the missing white boards are added up to
  // it.
  AddWhiteBoardsUntil(page);
  boards_->SetPenColor(running_color_);
}

void SyncRecordReplay::ShowPicture(int page, bool local) {
  Flush();
  CoursewarePictureBoards* pictures = boards_->pictures_;
  boards_->remote_kind_ = kBoardPicture;
  pictures->SetRemoteIndex(page);
  if (local) {
    boards_->local_kind_ = kBoardPicture;
    pictures->SetLocalIndex(page);
    pictures->SetShownIndex(page);
  }
  boards_->SetPenColor(running_color_);
}

// Works like ShowPicture, but a local change also hands the courseware id on with the shown index.
void SyncRecordReplay::ShowPPT(int page, bool local, int courseware_id) {
  Flush();
  CoursewarePPTBoards* ppt = boards_->ppt_;
  boards_->remote_kind_ = kBoardPPTImages;
  ppt->SetRemoteIndex(page);
  if (local) {
    boards_->local_kind_ = kBoardPPTImages;
    ppt->SetLocalIndex(page);
    ppt->SetShownIndex(page, courseware_id);
  }
  boards_->SetPenColor(running_color_);
}

// The page of the current courseware, and the animation step it was left at. It
// moves the page like any page change, so the strokes before it stay where they were.
void SyncRecordReplay::SetPPTStep(int page, int step) {
  if (step < 0 || step > CoursewarePPTBoards::kMaxStep) {
    skipped_.Add(u"replayed animation step skipped: out of bounds",
                 u"step " + Int64ToStringW(step));
    return;
  }
  Flush();
  CoursewarePPTBoards* ppt = boards_->ppt_;
  // The -1 stands for the current courseware. Unlike ShowPPT, this moves the indexes and leaves
  // both sides' kinds alone.
  ppt->SetShownIndex(page, -1);
  ppt->SetRemoteIndex(page);
  ppt->SetLocalIndex(page);
  // The cast gives null when the page has no board or a board of another class; the page change
  // then stands and the step is dropped.
  if (auto* slide = qobject_cast<PPTBoard*>(ppt->GetPageInfo(page).board)) {
    slide->SetAnimationStep(step);
  }
}

void SyncRecordReplay::AddWhiteBoardsUntil(int page) {
  // The count is the first free index: with 2 white boards and page 4, boards 2, 3 and 4 are
  // added. When the page already exists the loop does not run.
  for (int index = boards_->GetBoardCount(kBoardWhite, -1); index <= page; ++index) {
    CoursewareBoardInfo info;
    info.kind = kBoardWhite;
    info.index = index;
    info.drawEnabled = draw_enabled_;
    boards_->AddBoard(info);
  }
}

void SyncRecordReplay::AddVideoBoard(const std::string& url) {
  // A video takes the next free white page, so with 3 white boards it gets index 3. The current
  // page is not moved to it.
  const int index = boards_->GetBoardCount(kBoardWhite, -1);
  if (index > BoardPageList::kMaxPageIndex) {
    skipped_.Add(u"replayed video board skipped: page out of bounds",
                 u"page " + Int64ToStringW(index));
    return;
  }
  CoursewareBoardInfo info;
  info.kind = kBoardWhite;
  info.index = index;
  info.mediaUrl = url;
  info.imageUrl = url + kFirstFrame;
  info.drawEnabled = draw_enabled_;
  boards_->AddBoard(info);
}

void SyncRecordReplay::AddPicture(const std::string& address) {
  // The page comes from the address itself, and an address without the marker goes to page 0.
  const int page = PageNumberOf(address);
  if (page < 0) {
    skipped_.Add(u"replayed picture skipped: page number out of bounds");
    return;
  }
  CoursewareBoardInfo info;
  info.kind = kBoardPicture;
  info.index = page;
  info.imageUrl = address;
  info.drawEnabled = draw_enabled_;
  boards_->AddBoard(info);
}

void SyncRecordReplay::AddCourseware(const CommonCommandInfo& record, int kind, bool is_new,
                                     int courseware_id) {
  CoursewareBoardInfo info;
  // A text that is no JSON array still passes, and the courseware is then added with an empty
  // address list.
  if (!ReadPageAddresses(record.s1, &info.pageUrls)) {
    skipped_.Add(u"replayed courseware record skipped: more than " +
                     Int64ToStringW(BoardPageList::kMaxPageIndex) + u" pages",
                 u"record " + Int64ToStringW(record.type));
    return;
  }
  info.kind = kind;
  info.coursewareId = courseware_id;
  info.isNew = is_new;
  info.centreImage = kind == kBoardPPTImages;
  info.drawEnabled = draw_enabled_;
  boards_->AddBoard(info);
}

// Reads the digits right after the first marker and stops at the first other character:
// "a_page12.png" gives 12, and a marker without digits gives 0.
int SyncRecordReplay::PageNumberOf(const std::string& text) {
  const size_t at = text.find(kPageMarker);
  if (at == std::string::npos) {
    return 0;
  }
  int value = 0;
  // sizeof counts the closing null character, so 1 is taken off to land just past the marker.
  for (size_t i = at + sizeof(kPageMarker) - 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      break;
    }
    value = value * 10 + (c - '0');
    // Checked after every digit, so a long run of digits ends the loop as soon as the bound is
    // passed.
    if (value > BoardPageList::kMaxPageIndex) {
      return -1;
    }
  }
  return value;
}

bool SyncRecordReplay::ReadPageAddresses(const std::string& text,
                                         std::vector<std::string>* addresses) {
  addresses->clear();
  Json::Value root;
  if (!ParseJson(text, &root, true) || !root.isArray()) {
    return true;
  }
  // A list that is too long is refused whole, before any address is stored, rather than cut short.
  if (root.size() > static_cast<Json::ArrayIndex>(BoardPageList::kMaxPageIndex)) {
    return false;
  }
  for (const Json::Value& element : root) {
    // The empty string holds the place of an element that is no text, so the addresses after it
    // keep their page positions.
    addresses->push_back(element.isString() ? element.asString() : std::string());
  }
  return true;
}
