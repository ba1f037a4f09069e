/*
 * Holds PPT coursewares, each a run of picture pages, and lays one web presentation over them when
 * an H5 address is loaded. The usual order is AddCourseware, ShowBoard, LoadH5 and, once loading
 * has succeeded, PlayH5; StopH5 gives the screen back to the picture pages. While the presentation
 * shows, commands go to it as scripts, and its own step and slide reports come back to move the
 * page indexes and stored steps. Both routes meet in ShowPageOf, which puts a page in front and
 * tells the listeners. Page pictures are fetched one after another from a queue.
 */
#include "lesson/board/ui/courseware_ppt_boards.h"

#include <QDebug>
#include <QStackedLayout>

#include "foundation/log_line.h"
#include "lesson/board/board_params.h"
#include "lesson/board/ui/ppt_board.h"
#include "lesson/board/ui/presentation_script_object.h"
#include "lesson/board/ui/presentation_view.h"
#include "lesson/board/ui/web_presentation_view.h"
#include "lesson/board/web_address.h"

namespace {

const char kNextScript[] = "Presentation.Next()";
const char kPrevScript[] = "Presentation.Prev()";
// Both audio scripts address the first audio element of the web page; on a slide without one the
// script fails inside the page and nothing plays.
const char kPlayAudioScript[] = "document.getElementsByTagName(\"audio\")[0].play()";
const char kPauseAudioScript[] = "document.getElementsByTagName(\"audio\")[0].pause()";

// Pages count from 0 here and from 1 in the presentation: step 3 of page 2 becomes
// "Presentation.JumpToAnim(3,3,true)".
QString JumpScript(int step, int page) {
  return QStringLiteral("Presentation.JumpToAnim(%1,%2,true)").arg(step).arg(page + 1);
}

// The range for steps reported by the presentation. TurnStep also takes -1, so it makes its own
// check.
bool IsStep(int step) { return step >= 0 && step <= CoursewarePPTBoards::kMaxStep; }

}  // namespace

CoursewarePPTBoards::CoursewarePPTBoards(int view_mode, QWidget* parent, ViewFactory view_factory)
    : CoursewareBoardSet(view_mode, parent), view_factory_(std::move(view_factory)) {
  connect(this, &CoursewarePPTBoards::SignalDownloadImage, this,
          &CoursewarePPTBoards::SlotDownloadImage);
}

// Defined where the view's header is included, since destroying the owned view needs its complete
// type.
CoursewarePPTBoards::~CoursewarePPTBoards() = default;

// A new courseware replaces all those held; one that is not new is added beside them. Too many
// pages refuse the call before anything has changed.
void CoursewarePPTBoards::AddCourseware(CoursewareBoardInfo& info) {
  if (info.pageUrls.size() > static_cast<size_t>(BoardPageList::kMaxPageIndex)) {
    LOG_LINE(LV_WAR, u"courseware {0} refused: {1} pages")
        .AppendInt64(info.coursewareId)
        .AppendInt64(static_cast<int64_t>(info.pageUrls.size()));
    return;
  }
  last_add_was_new_ = info.isNew;
  if (info.isNew) {
    ClearCoursewares();
  }
  // The counter gives each added courseware a folder of its own, "/0/" for the first after a reset
  // and "/1/" for the next, so pages of different decks do not share one.
  info.folder += u"/" + QString::number(add_counter_).toStdU16String() + u"/";
  ++add_counter_;
  if (!info.isNew) {
    auto remembered = remembered_.find(info.coursewareId);
    if (remembered != remembered_.end()) {
      // A courseware seen before takes back its whole earlier descriptor, with the folder its
      // pictures were first given, in place of the one just built.
      info = remembered->second;
    }
  }
  MakePages(info);
  coursewares_.emplace(info.coursewareId, info);
  // Page pointers are taken out before the descriptor is remembered, because it outlives the
  // pages. It also means MakePages starts from an empty page list when the courseware returns. The
  // caller's descriptor comes back without pages too.
  info.board = nullptr;
  info.boards.clear();
  remembered_[info.coursewareId] = info;
}

// Expects an empty page list: pages are appended in address order, so a page's place in the list
// is its page number.
void CoursewarePPTBoards::MakePages(CoursewareBoardInfo& info) {
  for (size_t i = 0; i < info.pageUrls.size(); ++i) {
    // Set before the page is built and bound, so that each page carries its own number.
    info.index = static_cast<int>(i);
    auto* page = new PPTBoard(BoardParams::ForBoard(info, view_mode_), nullptr);
    page->SetImageUrl(info.pageUrls[i]);
    page->SetCentred(info.centreImage);
    page->SetCaption(info.caption);
    page->SetDownloadFolder(info.folder);
    BindPage(page, info);
    page->SetActive(false);
    info.boards.push_back(page);
    if (!page->ImageUrl().empty()) {
      download_queue_.push_back(page);
    }
    stack_->addWidget(page);
  }
}

// The remembered descriptors, the current id and the page indexes survive this; ResetBoards clears
// the last two. The queue is emptied first because it points to the pages about to go.
void CoursewarePPTBoards::ClearCoursewares() {
  download_queue_.clear();
  BoardPageList::DropPages(this, stack_);
  coursewares_.clear();
  SetViewVisible(false);
}

void CoursewarePPTBoards::DeleteCourseware(int courseware_id) {
  download_queue_.clear();
  auto held = coursewares_.find(courseware_id);
  if (held == coursewares_.end()) {
    return;
  }
  for (DrawBoard* page : held->second.boards) {
    stack_->removeWidget(page);
    // Deletion waits for the event loop, so a page whose own signal led here is not destroyed in
    // the middle of its handler.
    page->deleteLater();
  }
  coursewares_.erase(held);
}

// Remembered descriptors are kept, so a courseware added again as not new still gets its old
// descriptor back.
void CoursewarePPTBoards::ResetBoards() {
  ClearCoursewares();
  h5_url_.clear();
  h5_shown_ = false;
  h5_loaded_ = false;
  current_id_ = 0;
  pages_.localIndex = pages_.remoteIndex = pages_.shownIndex = 0;
  keep_step_ = false;
  last_add_was_new_ = false;
  add_counter_ = 0;
}

void CoursewarePPTBoards::ResizeBoards(int width, int height) {
  setFixedSize(width, height);
  if (view_) {
    view_->Widget()->setFixedSize(width, height);
  }
  DrawBoard* page = PageOf(pages_.shownIndex);
  if (page == nullptr) {
    return;
  }
  // ReapplyPen calls this on each page change, mostly with the same size, so an unchanged page is
  // not resized again.
  if (page->size() != QSize(width, height)) {
    page->ResizeBoard(width, height);
  }
  // While the presentation shows, the page beneath it must not paint.
  page->SetPaintEnabled(!h5_shown_);
  page->SetActive(true);
}

// Gives a copy of the current courseware's descriptor with the asked page filled in. A page
// outside it leaves board and index as stored, and an unknown current id gives a default
// descriptor.
CoursewareBoardInfo CoursewarePPTBoards::PageInfo(int page) const {
  auto held = coursewares_.find(current_id_);
  if (held == coursewares_.end()) {
    return CoursewareBoardInfo();
  }
  CoursewareBoardInfo info = held->second;
  if (page >= 0 && page < static_cast<int>(info.boards.size())) {
    info.board = info.boards[page];
    info.index = page;
  }
  return info;
}

DrawBoard* CoursewarePPTBoards::PageOf(int page) const {
  auto held = coursewares_.find(current_id_);
  if (held == coursewares_.end() || page < 0 ||
      page >= static_cast<int>(held->second.boards.size())) {
    return nullptr;
  }
  return held->second.boards[page];
}

// The cast passes null through, so a missing page and a page of another type look the same to
// callers.
PPTBoard* CoursewarePPTBoards::StepPageOf(int page) const {
  return qobject_cast<PPTBoard*>(PageOf(page));
}

bool CoursewarePPTBoards::HoldsPage(int page) const {
  auto held = coursewares_.find(current_id_);
  return held != coursewares_.end() && page >= 0 &&
         page < static_cast<int>(held->second.boards.size());
}

// Puts a page of the current courseware in front, for ShowBoard and onSlideChange alike. The page
// comes back with painting off; ShowBoard turns it on when no presentation covers it. Null means
// no page was shown, though the local or remote index has moved by then.
DrawBoard* CoursewarePPTBoards::ShowPageOf(int page) {
  if (view_mode_ == kFollowView) {
    pages_.remoteIndex = page;
  } else {
    pages_.localIndex = page;
  }
  if (coursewares_.count(current_id_) == 0) {
    return nullptr;
  }
  if (!HoldsPage(page)) {
    emit SignalPPTPageChanged();
    return nullptr;
  }
  DrawBoard* shown = PageOf(page);
  if (shown == nullptr) {
    return nullptr;
  }
  shown->SetPaintEnabled(false);
  shown->SetActive(true);
  stack_->setCurrentWidget(shown);
  // All three indexes agree before the command and the signal go out, because listeners act on the
  // local page at once: the container's slot puts the pen on it.
  pages_.shownIndex = pages_.localIndex = pages_.remoteIndex = page;
  SendCommand(PPTPageChanged, &page, &current_id_);
  emit SignalPPTPageChanged();
  return shown;
}

// Moves the indexes first and the screen second, so a remote call in own view ends after the
// indexes. A page of -1 means the one shown now and leaves the local and remote indexes alone.
void CoursewarePPTBoards::ShowBoard(int page, bool local, int courseware_id) {
  if (courseware_id != current_id_ || (!local && view_mode_ != kFollowView)) {
    StopH5();
  }
  if (coursewares_.empty()) {
    return;
  }
  if (page == -1) {
    page = pages_.shownIndex;
  } else {
    pages_.remoteIndex = page;
    if (local) {
      pages_.localIndex = page;
    }
  }
  if (!local && view_mode_ == kOwnView) {
    return;
  }
  // Checked before the current id changes, so an unknown courseware or page leaves the screen as
  // it is.
  auto held = coursewares_.find(courseware_id);
  if (held == coursewares_.end() || page < 0 ||
      page >= static_cast<int>(held->second.boards.size())) {
    return;
  }
  current_id_ = courseware_id;
  pages_.shownIndex = page;
  DrawBoard* shown = ShowPageOf(page);
  if (shown == nullptr) {
    return;
  }
  // The presentation stays over the new page when it belongs to the same courseware; otherwise
  // StopH5 above has already cleared h5_shown_.
  if (h5_loaded_ && h5_shown_) {
    shown->SetPaintEnabled(false);
    SetViewVisible(true);
    return;
  }
  SetViewVisible(false);
  shown->SetPaintEnabled(true);
  if (command_callback_ && h5_shown_) {
    h5_shown_ = false;
    SendShown(0);
    if (show_state_callback_) {
      show_state_callback_(1);
    }
  }
}

std::string CoursewarePPTBoards::GetH5Url(int courseware_id) const {
  auto held = coursewares_.find(courseware_id);
  return held == coursewares_.end() ? std::string() : held->second.h5Url;
}

// An id of -1 keeps the current courseware.
void CoursewarePPTBoards::SetShownIndex(int index, int courseware_id) {
  pages_.shownIndex = index;
  if (courseware_id != -1) {
    current_id_ = courseware_id;
  }
}

// Only starts the load; SlotFinishLoading marks the end of it and PlayH5 brings the view up. An
// empty address just stops and unloads.
void CoursewarePPTBoards::LoadH5(const std::string& url) {
  // The presentation showing ends here: a deck without one would leave it talking
  // unseen, and the other side would still take it for shown.
  StopH5();
  h5_url_ = url;
  h5_shown_ = false;
  h5_loaded_ = false;
  awaiting_load_ = false;
  if (url.empty()) {
    return;
  }
  // The command takes a non-const pointer, so it gets a local copy that lives until this method
  // returns.
  std::string address = url;
  SendCommand(H5PPTLoading, address.data(), nullptr);
  if (!IsH5CoursewareAddress(url)) {
    LOG_LINE(LV_WAR, u"H5 PPT refused: not an https address on the courseware host");
    SlotFinishLoading(false);
    return;
  }
  EnsureView();
  // Set before Load, so that an end reported from within the call is not ignored.
  awaiting_load_ = true;
  view_->Load(QUrl(QString::fromStdString(url)));
}

// The view is made at the first load that needs it and reused by later ones. It starts hidden, and
// PlayH5 makes it visible.
void CoursewarePPTBoards::EnsureView() {
  if (view_) {
    return;
  }
  view_ = view_factory_ ? view_factory_(this) : std::make_unique<WebPresentationView>(this);
  QWidget* widget = view_->Widget();
  widget->setFixedSize(size());
  widget->lower();
  widget->hide();
  view_->SetScriptObject(new PresentationScriptObject(this));
  view_->SetLoadFinishedCallback(ToWeakCallback([this](bool ok) {
    // A load that a later refused address superseded says nothing about it.
    if (awaiting_load_) {
      SlotFinishLoading(ok);
    }
  }));
}

// Success makes the presentation ready but does not show it. After a failure or a refused address
// h5_loaded_ stays false, and PlayH5 then answers kPlayNotLoaded if its earlier tests pass.
void CoursewarePPTBoards::SlotFinishLoading(bool ok) {
  if (ok) {
    RunScript(QStringLiteral("initAndroidPlatform()"));
    h5_loaded_ = true;
    return;
  }
  LOG_LINE(LV_ERR, u"Load H5 PPT Failed: {0}").AppendString(h5_url_);
}

// The tests run in order and the first that applies becomes the outcome; a refused play reports it
// and changes nothing else.
void CoursewarePPTBoards::PlayH5() {
  const int held = static_cast<int>(coursewares_.size());
  int outcome = kPlayStarted;
  if ((last_add_was_new_ && held == 0) || (!last_add_was_new_ && held == 1)) {
    outcome = kPlayNoCourseware;
  } else if (h5_url_.empty()) {
    outcome = kPlayNoAddress;
  } else if (!h5_loaded_) {
    outcome = kPlayNotLoaded;
  } else if (h5_shown_) {
    outcome = kPlayAlreadyShown;
  }
  if (outcome != kPlayStarted) {
    if (play_result_callback_) {
      play_result_callback_(outcome);
    }
    return;
  }
  if (DrawBoard* local = PageOf(pages_.localIndex)) {
    local->SetPaintEnabled(false);
    local->SetActive(true);
  }
  SetViewVisible(true);
  PlayAudio();
  // Runs while h5_shown_ is still false, so slide and step reports that arrive before the flag is
  // set do not turn pages or overwrite stored steps.
  MoveToStoredStep();
  if (play_result_callback_) {
    play_result_callback_(outcome);
  }
  h5_shown_ = true;
  SendShown(1);
  // The step was already sent by MoveToStoredStep; it is sent again here so that it also follows
  // the shown report.
  if (PPTBoard* shown = StepPageOf(pages_.shownIndex)) {
    int step = shown->GetAnimationStep();
    SendCommand(H5PPTStepChanged, &pages_.shownIndex, &step);
  }
  // This callback counts the other way round from the H5PPTShown command: 0 means shown and 1
  // hidden, while the command carries 1 for shown and 0 for hidden.
  if (show_state_callback_) {
    show_state_callback_(0);
  }
}

// Brings the presentation to where the pages stand. With the local page at step 2 and page 0
// shown, the script is JumpToAnim(2,1,true).
void CoursewarePPTBoards::MoveToStoredStep() {
  // The jump can make the presentation report a slide change, and onSlideChange would set the step
  // to 0 without this flag.
  keep_step_ = true;
  PPTBoard* local = StepPageOf(pages_.localIndex);
  if (local == nullptr) {
    return;
  }
  int step = local->GetAnimationStep();
  RunScript(JumpScript(step, pages_.shownIndex));
  SendCommand(H5PPTStepChanged, &pages_.shownIndex, &step);
}

// Undoes PlayH5 and returns at once when nothing is shown, so callers need not check first. The
// presentation stays loaded and can be played again without a new load.
void CoursewarePPTBoards::StopH5() {
  if (!h5_shown_) {
    return;
  }
  if (DrawBoard* local = PageOf(pages_.localIndex)) {
    local->SetPaintEnabled(true);
    local->SetActive(true);
  }
  SetViewVisible(false);
  PauseAudio();
  h5_shown_ = false;
  SendShown(0);
  if (show_state_callback_) {
    show_state_callback_(1);
  }
}

// Moving forward enters the next slide at step 0, so the flag is cleared before the script runs.
// The page itself turns when the presentation reports the slide.
void CoursewarePPTBoards::H5Next() {
  if (h5_loaded_) {
    keep_step_ = false;
    RunScript(kNextScript);
  }
}

// Moving back returns to a slide already played, so its stored step is kept.
void CoursewarePPTBoards::H5Prev() {
  if (h5_loaded_) {
    keep_step_ = true;
    RunScript(kPrevScript);
  }
}

void CoursewarePPTBoards::PlayAudio() {
  if (h5_loaded_) {
    RunScript(kPlayAudioScript);
  }
}

void CoursewarePPTBoards::PauseAudio() {
  if (h5_loaded_) {
    RunScript(kPauseAudioScript);
  }
}

void CoursewarePPTBoards::TurnStep(int page, int step) {
  if (page < 0 || page > BoardPageList::kMaxPageIndex || step < -1 || step > kMaxStep) {
    LOG_LINE(LV_WAR, u"PPT step {1} of page {0} refused").AppendInt64(page).AppendInt64(step);
    return;
  }
  // -1 asks for the page's stored step, never for one step back.
  PPTBoard* local = StepPageOf(pages_.localIndex);
  // Has to be worked out before the local index and the stored step change below. On page 3 at
  // step 5, a request for step 4 runs the Prev script, while step 2 runs JumpToAnim(2,4,true).
  const bool back_by_one = step != -1 && local != nullptr && page == pages_.localIndex &&
                           local->GetAnimationStep() - 1 == step;
  pages_.localIndex = page;
  PPTBoard* target = StepPageOf(page);
  if (step == -1) {
    step = target != nullptr ? target->GetAnimationStep() : -1;
  } else if (target != nullptr) {
    target->SetAnimationStep(step);
  }
  // The target's step is the one wanted, so the slide change that follows must not set it to 0.
  keep_step_ = true;
  RunScript(back_by_one ? QString(kPrevScript) : JumpScript(step, page));
}

// This report and the next three are only logged; no state depends on them.
void CoursewarePPTBoards::onLoadingStart() { qDebug() << "onLoadingStart"; }

void CoursewarePPTBoards::onLoadingEnd() { qDebug() << "onLoadingEnd"; }

void CoursewarePPTBoards::onPlayingStart() { qDebug() << "onPlayingStart"; }

void CoursewarePPTBoards::onPlayingEnd() { qDebug() << "onPlayingEnd"; }

void CoursewarePPTBoards::onMovToNxtAnim(int step) { OnStepReported("onMovToNxtAnim: ", step); }

void CoursewarePPTBoards::onMovToPrvAnim(int step) { OnStepReported("onMovToPrvAnim: ", step); }

// The step comes from the web page, so its range is checked before it is stored. Reports while the
// presentation is hidden are dropped, which keeps the stored steps as they were.
void CoursewarePPTBoards::OnStepReported(const char* name, int step) {
  qDebug() << name << step;
  if (!IsStep(step)) {
    LOG_LINE(LV_WAR, u"H5 PPT step {0} refused").AppendInt64(step);
    return;
  }
  if (!h5_shown_) {
    return;
  }
  if (PPTBoard* local = StepPageOf(pages_.localIndex)) {
    local->SetAnimationStep(step);
  }
  SendCommand(H5PPTStepChanged, &pages_.shownIndex, &step);
}

// Turns the picture pages along with the presentation. Slides count from 1, so slide 3 is page 2,
// and a slide without a page in the current courseware is refused.
void CoursewarePPTBoards::onSlideChange(int slide) {
  qDebug() << "onSlideChange: " << slide;
  if (slide < 1 || !HoldsPage(slide - 1)) {
    LOG_LINE(LV_WAR, u"H5 PPT slide {0} refused").AppendInt64(slide);
    return;
  }
  if (!h5_shown_) {
    return;
  }
  int page = slide - 1;
  const int shown = pages_.shownIndex;
  // Moved early so that a listener handling the step command already finds the entered page as the
  // shown one. It is put back afterwards because ShowPageOf makes the real change.
  pages_.shownIndex = page;
  if (PPTBoard* entered = StepPageOf(page)) {
    // After a jump or a step back the stored step stands; after a move forward the slide starts at
    // 0, and that 0 replaces the stored step.
    int step = keep_step_ ? entered->GetAnimationStep() : 0;
    entered->SetAnimationStep(step);
    SendCommand(H5PPTStepChanged, &page, &step);
  }
  pages_.shownIndex = shown;
  ShowPageOf(page);
  if (slide_callback_) {
    slide_callback_(page);
  }
}

void CoursewarePPTBoards::SlotDownloadImage() {
  DrawBoard* page = TakeNextDownload(&download_queue_);
  if (page == nullptr) {
    return;
  }
  // Activating the page starts its fetch; a page that is not in front is made inactive again
  // straight away.
  page->SetActive(true);
  if (stack_->currentWidget() != page) {
    page->SetActive(false);
  }
}

// The page reports on the GUI thread, so the queue is read where it is kept.
void CoursewarePPTBoards::OnBoardDownloaded(const std::u16string& path,
                                            const CoursewareBoardInfo& info) {
  CoursewareBoardSet::OnBoardDownloaded(path, info);
  if (!download_queue_.empty()) {
    emit SignalDownloadImage();
  }
}

// The arguments often point to the caller's local variables, so the receiver has to read them
// during the call and must not keep the pointers.
void CoursewarePPTBoards::SendCommand(CallbackCommandType type, void* first, void* second) {
  if (command_callback_) {
    command_callback_(type, first, second);
  }
}

void CoursewarePPTBoards::SendShown(int shown) { SendCommand(H5PPTShown, &shown, nullptr); }

// Before the first load there is no view and the script is dropped, so TurnStep can store steps
// without a presentation.
void CoursewarePPTBoards::RunScript(const QString& script) {
  if (view_) {
    view_->RunScript(script);
  }
}

// Does nothing until a view exists, which lets ShowBoard and ClearCoursewares call it for plain
// picture decks.
void CoursewarePPTBoards::SetViewVisible(bool visible) {
  if (view_) {
    view_->Widget()->setVisible(visible);
  }
}
