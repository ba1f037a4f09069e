/*
 * Passes each board request to one of three stacked board sets, picked by kind, and keeps what has
 * to outlive a single page: the kind each side was last on and the pen state. ShowBoard records
 * the kind, brings the right set to the front, lets that set pick its page and then puts pen,
 * erase mode and size on the new page through ReapplyPen. Strokes, undo, clear and rotation look
 * up the local or remote page afresh on each call and do nothing when there is none. Presentation
 * and video calls go straight to the PPT and white sets.
 */
#include "lesson/board/ui/courseware_boards.h"

#include <QLabel>
#include <QStackedLayout>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/task_post.h"
#include "lesson/board/ui/courseware_picture_boards.h"
#include "lesson/board/ui/courseware_white_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/sync_record_replay.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr char kBlackPen[] = "#000000";
constexpr char kEraseCursor[] = "erase";
constexpr int kBadgeWidth = 72;
constexpr int kBadgeHeight = 28;
constexpr int kBadgeMargin = 10;

// Values ApplyOneOp writes into the type of an otherwise default draw op.
enum PageOp { kUndoOp = 4, kClearOp = 5 };

}  // namespace

CoursewareBoards::CoursewareBoards(int viewMode, bool videoEnabled, std::u16string workFolder,
                                   QWidget* parent,
                                   CoursewarePPTBoards::ViewFactory pptViewFactory)
    : BaseCourseware(parent),
      view_mode_(viewMode),
      video_enabled_(videoEnabled),
      work_folder_(std::move(workFolder)),
      pen_color_(kBlackPen),
      cursor_name_("black") {
  // The sets are made without a parent, and adding them to the layout makes them children of this
  // widget, which then owns them. A stacked layout shows the first widget added, so the white set
  // goes in first to match the starting value of both kinds.
  stack_ = new QStackedLayout(this);
  ppt_ = new CoursewarePPTBoards(view_mode_, nullptr, std::move(pptViewFactory));
  pictures_ = new CoursewarePictureBoards(view_mode_, nullptr);
  white_ = new CoursewareWhiteBoards(view_mode_, video_enabled_, work_folder_, nullptr);
  stack_->addWidget(white_);
  stack_->addWidget(pictures_);
  stack_->addWidget(ppt_);
  // A child of the container and not of the layout, so it can float over whichever set is in
  // front.
  upload_badge_ = new QLabel(this);
  upload_badge_->setFixedSize(kBadgeWidth, kBadgeHeight);
  upload_badge_->hide();
  connect(ppt_, &CoursewarePPTBoards::SignalPPTPageChanged, this,
          &CoursewareBoards::SlotPPTPageChanged);
  connect(white_, &CoursewareWhiteBoards::SignalVideoTotalTime, this,
          &CoursewareBoards::SignalVideoTotalTime);
  MakeFolders();
}

// Names are joined without adding a separator, so the work folder has to end in one: "a/b/" gives
// "a/b/pic_dir/". An empty work folder returns early and leaves the three names as they were.
void CoursewareBoards::MakeFolders() {
  if (work_folder_.empty()) {
    return;
  }
  ppt_folder_ = work_folder_ + u"ppt_dir/";
  white_folder_ = work_folder_ + u"whiteboard_dir/";
  picture_folder_ = work_folder_ + u"pic_dir/";
  // Made on the helper thread, ahead of any page saved there; the page pictures'
  // downloads make their folders themselves.
  PostTask(kThreadUiHelper,
           [folders = std::vector<std::u16string>{ppt_folder_, white_folder_, picture_folder_}] {
             // The task works on its own copies of the names, so a later SetWorkFolder cannot
             // change them while it runs.
             for (const std::u16string& folder : folders) {
               CreateDirectoryRecursive(folder);
             }
           });
}

// The folder is written into the caller's descriptor before the set sees it, because the set hands
// it on to the page it makes. A kind that names no board leaves the descriptor untouched.
void CoursewareBoards::AddBoard(CoursewareBoardInfo& info) {
  switch (info.kind) {
    case kBoardWhite:
      info.folder = white_folder_;
      white_->AddBoard(info);
      break;
    case kBoardPicture:
      info.folder = picture_folder_;
      pictures_->AddBoard(info);
      break;
    case kBoardPPTImages:
    case kBoardPPTH5:
      info.folder = ppt_folder_;
      ppt_->AddCourseware(info);
      break;
    default:
      break;
  }
}

// Descriptors of the PPT kinds are ignored here; their pages are made by AddBoard and removed by
// DeletePPTCourseware.
void CoursewareBoards::UpdateBoard(CoursewareBoardInfo& info) {
  if (info.kind == kBoardWhite) {
    white_->UpdateBoard(info);
  } else if (info.kind == kBoardPicture) {
    pictures_->UpdateBoard(info);
  }
}

// A local call always changes the screen, while a remote one does so in follow view and otherwise
// just records where the other side is. The remote kind is recorded in both cases, so a local
// switch moves it too.
void CoursewareBoards::ShowBoard(int kind, int page, int coursewareId, bool local) {
  remote_kind_ = kind;
  if (!local && view_mode_ != kFollowView) {
    if (CoursewareBoardSet* set = SetOf(kind)) {
      // Keeps the remote page resolvable while another page is on screen: RemotePage goes through
      // the remote kind, so the other side's strokes land on its own page.
      set->SetRemoteIndex(page);
    }
    return;
  }
  if (local) {
    local_kind_ = kind;
  }
  // Runs for each kind, so turning from one white page to another stops the video as well.
  white_->StopVideo();
  switch (kind) {
    case kBoardWhite:
      // Leaving the PPT set ends its presentation. The PPT case has no such call because that set
      // decides for itself, by courseware id, whether the presentation may stay.
      ppt_->StopH5();
      stack_->setCurrentWidget(white_);
      white_->ShowBoard(page, local);
      // The 2 is never looked at, since hiding is decided by the first argument.
      ShowUploadBadge(false, 2);
      break;
    case kBoardPicture:
      ppt_->StopH5();
      stack_->setCurrentWidget(pictures_);
      pictures_->ShowBoard(page, local);
      // Read after ShowBoard, which moves the shown index; read earlier, it would give the upload
      // source of the page just left.
      ShowUploadBadge(true, pictures_->GetShownBoardInfo().uploadSource);
      break;
    case kBoardPPTImages:
    case kBoardPPTH5:
      stack_->setCurrentWidget(ppt_);
      ppt_->ShowBoard(page, local, coursewareId);
      ShowUploadBadge(false, 2);
      break;
    default:
      break;
  }
  ReapplyPen();
}

// The order matters. SetPenColor puts the draw mode back to 0, so erase mode has to be entered
// after it or it would be lost on each page change. The resize comes last and brings the shown
// page to the container's current size.
void CoursewareBoards::ReapplyPen() {
  SetPenColor(pen_color_);
  if (erase_on_) {
    EnterEraseMode();
  }
  ResizeBoards(width(), height());
}

// Covers page changes that start inside the presentation and never pass through ShowBoard.
void CoursewareBoards::SlotPPTPageChanged() { ReapplyPen(); }

// Sets that are not in front are resized too, so a later switch finds them at the right size.
void CoursewareBoards::ResizeBoards(int width, int height) {
  setFixedSize(width, height);
  white_->ResizeBoards(width, height);
  pictures_->ResizeBoards(width, height);
  ppt_->ResizeBoards(width, height);
}

// Callbacks, the work folder and its three folder names are kept. The cursor name becomes empty,
// so SetPenColor sets no cursor image until SetPen supplies a name again.
void CoursewareBoards::ResetBoards() {
  white_->ResetBoards();
  ppt_->ResetBoards();
  pictures_->ResetBoards();
  local_kind_ = kBoardWhite;
  remote_kind_ = kBoardWhite;
  pen_color_ = QColor(kBlackPen);
  draw_mode_ = 0;
  cursor_name_.clear();
  erase_on_ = false;
}

CoursewareBoardSet* CoursewareBoards::SetOf(int kind) const {
  switch (kind) {
    case kBoardWhite:
      return white_;
    case kBoardPicture:
      return pictures_;
    case kBoardPPTImages:
    case kBoardPPTH5:
      return ppt_;
    default:
      return nullptr;
  }
}

int CoursewareBoards::GetShownPageIndex() {
  CoursewareBoardSet* set = SetOf(ShownKind());
  return set != nullptr ? set->GetShownIndex() : 0;
}

int CoursewareBoards::GetShownKind() { return ShownKind(); }

CoursewareBoardInfo CoursewareBoards::GetShownBoardInfo() {
  CoursewareBoardSet* set = SetOf(ShownKind());
  return set != nullptr ? set->GetShownBoardInfo() : CoursewareBoardInfo();
}

CoursewareBoardInfo CoursewareBoards::GetRemoteBoardInfo() {
  CoursewareBoardSet* set = SetOf(remote_kind_);
  return set != nullptr ? set->GetRemoteBoardInfo() : CoursewareBoardInfo();
}

CoursewareBoardInfo CoursewareBoards::GetLocalBoardInfo() {
  CoursewareBoardSet* set = SetOf(local_kind_);
  return set != nullptr ? set->GetLocalBoardInfo() : CoursewareBoardInfo();
}

// The page is looked up on each call and not cached, because sets delete their pages on reset.
// Callers have to expect null, for instance for a kind that names no board.
DrawBoard* CoursewareBoards::LocalPage() const {
  CoursewareBoardSet* set = SetOf(local_kind_);
  return set != nullptr ? set->GetLocalBoardInfo().board : nullptr;
}

DrawBoard* CoursewareBoards::RemotePage() const {
  CoursewareBoardSet* set = SetOf(remote_kind_);
  return set != nullptr ? set->GetRemoteBoardInfo().board : nullptr;
}

// Pages made earlier keep the folder they were given; the new one applies to boards added from now
// on.
void CoursewareBoards::SetWorkFolder(std::u16string folder) {
  work_folder_ = std::move(folder);
  MakeFolders();
}

std::map<int, CoursewareBoardInfo> CoursewareBoards::GetPPTCoursewares() {
  return ppt_->GetCoursewares();
}

std::map<int, CoursewareBoardInfo> CoursewareBoards::GetRememberedPPTCoursewares() {
  return ppt_->GetRemembered();
}

CoursewareBoardInfo CoursewareBoards::GetBoardInfo(int kind, int index, int /*step*/) {
  if (kind == kBoardWhite) {
    return white_->GetBoardInfo(index);
  }
  if (kind == kBoardPicture) {
    return pictures_->GetBoardInfo(index);
  }
  // The PPT boards describe their pages only through the courseware descriptors.
  return CoursewareBoardInfo();
}

void CoursewareBoards::ForgetPPTCoursewares() { ppt_->ForgetRemembered(); }

// Without a local page the colour is not even remembered. The draw mode goes to 0 but erase_on_ is
// left alone, because ReapplyPen tests that flag right after this call.
void CoursewareBoards::SetPenColor(QColor color) {
  DrawBoard* page = LocalPage();
  if (page == nullptr) {
    return;
  }
  pen_color_ = color;
  page->SetTeacherPenColor(color);
  if (view_mode_ == kOwnView && !cursor_name_.empty()) {
    page->SetPenImage(cursor_name_);
  }
  draw_mode_ = 0;
  page->SetDrawMode(0);
}

// The cursor name is stored first because SetPenColor reads it to choose the image.
void CoursewareBoards::SetPen(std::string colorName, std::string cursorName) {
  cursor_name_ = std::move(cursorName);
  SetPenColor(QColor(QString::fromStdString(colorName)));
}

// The flag outlasts the page: ReapplyPen enters erase mode again on each page shown until
// LeaveEraseMode or ResetBoards clears it. The pen colour is not touched, so leaving can restore
// it.
void CoursewareBoards::EnterEraseMode() {
  DrawBoard* page = LocalPage();
  if (page == nullptr) {
    return;
  }
  erase_on_ = true;
  draw_mode_ = 4;
  if (view_mode_ == kOwnView) {
    page->SetPenImage(kEraseCursor);
  }
  page->SetDrawMode(4);
}

void CoursewareBoards::LeaveEraseMode() {
  DrawBoard* page = LocalPage();
  if (page == nullptr) {
    return;
  }
  erase_on_ = false;
  draw_mode_ = 0;
  page->SetTeacherPenColor(pen_color_);
  page->SetPenImage(cursor_name_);
  page->SetDrawMode(0);
}

// Wraps the type in a list of one op and sends it down the same path as real strokes, so undo and
// clear need no page method of their own.
void CoursewareBoards::ApplyOneOp(DrawBoard* page, int type, bool teacher) {
  if (page == nullptr) {
    return;
  }
  DrawOpInfo op;
  op.type = type;
  if (teacher) {
    page->ApplyTeacherDrawOps({op}, true);
  } else {
    page->ApplyStudentDrawOps({op}, true);
  }
}

// In these four methods the local page takes the op as the teacher's and the remote page as the
// student's, the same pairing the two ApplyDrawOps methods below use.
void CoursewareBoards::ClearLocalPage() { ApplyOneOp(LocalPage(), kClearOp, true); }

void CoursewareBoards::UndoLocalPage() { ApplyOneOp(LocalPage(), kUndoOp, true); }

void CoursewareBoards::ClearRemotePage() { ApplyOneOp(RemotePage(), kClearOp, false); }

void CoursewareBoards::UndoRemotePage() { ApplyOneOp(RemotePage(), kUndoOp, false); }

void CoursewareBoards::ApplyTeacherDrawOps(std::list<DrawOpInfo>& ops, bool repaint) {
  if (DrawBoard* page = LocalPage()) {
    page->ApplyTeacherDrawOps(ops, repaint);
  }
}

void CoursewareBoards::ApplyStudentDrawOps(std::list<DrawOpInfo>& ops, bool repaint) {
  if (DrawBoard* page = RemotePage()) {
    page->ApplyStudentDrawOps(ops, repaint);
  }
}

void CoursewareBoards::SetLocalPageRotation(int angle) {
  if (DrawBoard* page = LocalPage()) {
    page->SetRotation(angle);
  }
}

// The angle is read back after the turn and reported by pointer to a local variable, so the
// receiver has to read it during the call. SetLocalPageRotation reports nothing.
void CoursewareBoards::RotateLocalPage() {
  DrawBoard* page = LocalPage();
  if (page == nullptr) {
    return;
  }
  page->RotateLeft();
  if (command_callback_) {
    int rotation = page->GetRotation();
    command_callback_(ImageRotated, &rotation, nullptr);
  }
}

void CoursewareBoards::DeletePPTCourseware(int coursewareId) {
  ppt_->DeleteCourseware(coursewareId);
}

void CoursewareBoards::LoadH5PPT(std::string url) { ppt_->LoadH5(url); }

void CoursewareBoards::PlayH5PPT() { ppt_->PlayH5(); }

void CoursewareBoards::StopH5PPT() { ppt_->StopH5(); }

void CoursewareBoards::H5PPTPrev() { ppt_->H5Prev(); }

void CoursewareBoards::H5PPTNext() { ppt_->H5Next(); }

void CoursewareBoards::PlayH5Audio() { ppt_->PlayAudio(); }

void CoursewareBoards::PauseH5Audio() { ppt_->PauseAudio(); }

void CoursewareBoards::TurnPPTStep(int page, int step) { ppt_->TurnStep(page, step); }

bool CoursewareBoards::IsH5PPTShown() { return ppt_->IsH5Shown(); }

// An id of -1 stands for the current courseware; an id that is not held gives an empty string.
std::string CoursewareBoards::GetH5PPTUrl(int coursewareId) {
  return ppt_->GetH5Url(coursewareId == -1 ? ppt_->GetCurrentId() : coursewareId);
}

std::string CoursewareBoards::GetLoadedH5PPTUrl() { return ppt_->GetLoadedH5Url(); }

// Loading the same address again is enough, because a load first stops the presentation and clears
// its loaded state.
void CoursewareBoards::ReloadH5PPT(std::string url) { LoadH5PPT(std::move(url)); }

void CoursewareBoards::StopVideo() { white_->StopVideo(); }

void CoursewareBoards::PlayVideo(int boardIndex, int64_t positionMs) {
  white_->PlayVideo(boardIndex, positionMs);
}

bool CoursewareBoards::SeekVideo(int64_t positionMs) { return white_->SeekVideo(positionMs); }

// PPT pages are not counted here, so both PPT kinds give 0.
int CoursewareBoards::GetBoardCount(int kind, int /*extra*/) {
  if (kind == kBoardWhite) {
    return white_->GetBoardCount();
  }
  if (kind == kBoardPicture) {
    return pictures_->GetBoardCount();
  }
  return 0;
}

// The replay object lives for this one call and works on the container directly.
bool CoursewareBoards::ReplaySyncRecords(const CommonCommandInfoVec& records, bool drawEnabled) {
  return SyncRecordReplay(this, drawEnabled).Run(records);
}

void CoursewareBoards::SetDrawOpCallback(DrawOpCallback callback) {
  white_->SetDrawOpCallback(callback);
  pictures_->SetDrawOpCallback(callback);
  ppt_->SetDrawOpCallback(callback);
}

void CoursewareBoards::SetH5PlayResultCallback(IntCallback callback) {
  ppt_->SetH5PlayResultCallback(std::move(callback));
}

void CoursewareBoards::SetPageImageCallback(PageImageCallback callback) {
  white_->SetPageImageCallback(callback);
  pictures_->SetPageImageCallback(callback);
  ppt_->SetPageImageCallback(callback);
}

// The sets get their copies before the move; moving first would hand them a moved-from callback.
// The container keeps one itself for RotateLocalPage.
void CoursewareBoards::SetCommandCallback(BoardCommandCallback callback) {
  white_->SetCommandCallback(callback);
  pictures_->SetCommandCallback(callback);
  ppt_->SetCommandCallback(callback);
  command_callback_ = std::move(callback);
}

void CoursewareBoards::SetH5SlideCallback(IntCallback callback) {
  ppt_->SetH5SlideCallback(std::move(callback));
}

void CoursewareBoards::SetH5ShowStateCallback(IntCallback callback) {
  ppt_->SetH5ShowStateCallback(std::move(callback));
}

void CoursewareBoards::SetVideoStateCallback(IntCallback callback) {
  white_->SetVideoStateCallback(std::move(callback));
}

// Sources 0 and 1 each have a badge, and another value hides it even when show is true. The object
// name picks the badge's look, so the style is refreshed along with it.
void CoursewareBoards::ShowUploadBadge(bool show, int source) {
  if (!show || (source != 0 && source != 1)) {
    upload_badge_->hide();
    return;
  }
  SetObjectNameAndRefresh(upload_badge_, source == 0 ? QStringLiteral("lb_class_tea_upload")
                                                     : QStringLiteral("lb_class_stu_upload"));
  upload_badge_->move(kBadgeMargin, kBadgeMargin);
  // Switching the stacked layout raises the new set above its siblings, so the badge has to be
  // lifted over it again.
  upload_badge_->raise();
  upload_badge_->show();
}
