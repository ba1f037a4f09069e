/*
 * Runs the board panel, where white boards, pictures and coursewares each have thumbnail lists
 * whose rows stand for the pages held by boards_. Choosing a row leads to one of three slots,
 * which shows the page, sends its command and connects the pen again. Uploads and page images that
 * arrive on other threads are brought to the GUI thread and passed on as signals. After a server
 * sync the lists are thrown away and rebuilt from the boards the replay leaves, with the
 * page-choice slots kept silent.
 */
#include "classroom/ui/board/left_classroom_form_ex.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

#include "classroom/classroom_manager.h"
#include "classroom/ui/board/media_volume_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "classroom/ui/board/wid_before_class_form_ex.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "foundation/installation_id.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/sys_util.h"
#include "foundation/user_folders.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/window/lesson_window_ports.h"

namespace {

// Lives outside the class, so the mark is shared by all panels. The constructor and the destructor
// both reset it, so a capture left pending by one panel does not carry over to the next.
std::atomic<bool> g_board_capture_pending{false};

constexpr int kBoardItemWidth = 123;
constexpr int kBoardItemHeight = 85;
constexpr int kBoardColumnWidth = 131;
constexpr int kBoardNetLevels = 6;

struct BoardTabNames {
  const char* plain;
  const char* chosen;
};

// Indexed by board type, so the rows must stay in the order of kTypeWhite, kTypePicture and
// kTypeCourseware. The same values pick the page of board_stack_.
constexpr BoardTabNames kBoardTabs[] = {
    {"btn_white_board", "btn_white_board_checked"},
    {"btn_classroom_pic_board", "btn_classroom_pic_board_checked"},
    {"btn_classroom_ppt_board", "btn_classroom_ppt_board_checked"},
};

QString BoardAddText(int type) {
  switch (type) {
    case LeftClassroomFormEx::kTypeWhite:
      return GetLiteralText("whiteboard_add");
    case LeftClassroomFormEx::kTypePicture:
      return GetLiteralText("pic_add");
    default:
      return GetLiteralText("courseware_add");
  }
}

// Qt does not apply style sheet rules again when only the object name changes; unpolishing and
// polishing makes a new name take effect.
void BoardRestyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

int ItemPage(QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

}  // namespace

// A null timer is replaced by a QtDelayTimer, so a caller can pass timers of its own to control
// the two delays. FillDefaultPorts has to run before the uploader is made, because the uploader
// gets its own copy of ports_.upload and would not see later changes.
LeftClassroomFormEx::LeftClassroomFormEx(QWidget* parent, BoardPanelPorts ports,
                                         std::unique_ptr<DelayTimer> h5_resume,
                                         std::unique_ptr<DelayTimer> capture_delay)
    : QWidget(parent),
      ports_(std::move(ports)),
      h5_resume_(h5_resume ? std::move(h5_resume) : std::make_unique<QtDelayTimer>()),
      capture_delay_(capture_delay ? std::move(capture_delay) : std::make_unique<QtDelayTimer>()) {
  // Signals queued between threads copy their arguments through Qt's meta types, so these types
  // are registered before any such signal can be sent.
  qRegisterMetaType<CoursewareBoardInfo>("CoursewareBoardInfo");
  qRegisterMetaType<std::u16string>("std::u16string");
  FillDefaultPorts();
  g_board_capture_pending = false;
  picture_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Started at the end of a server sync, which also sets resume_h5_ from the replay. The timer is
  // stopped first, so one start leads to one play or stop even if the timer repeats.
  h5_resume_->SetTimeout([this] {
    h5_resume_->Stop();
    if (resume_h5_) {
      SlotPlayH5PPT();
    } else {
      SlotStopH5PPT();
    }
  });
  capture_delay_->SetTimeout([this] {
    capture_delay_->Stop();
    SlotCaptureScreen();
  });
  // The uploader reports from its own threads; the panel's guard is checked on the GUI thread.
  uploader_ = std::make_shared<BoardPictureUpload>(
      ports_.upload,
      WeakOnGui<void(double)>(*this,
                              [this](double percent) { emit SignalSetImageProgress(percent); }),
      WeakOnGui<void(std::vector<UploadImage>, int)>(
          *this, [this](std::vector<UploadImage> results, int failed) {
            // Sent for each finished batch, even when results is empty because all its pictures
            // failed or were refused, so a receiver has to look at failed too.
            emit SignalUploadImageSuccess(results, failed);
          }));
  BuildForm();
  // Has to come before InitDefaultBoards, whose pages are added to boards_.
  InitBoards();
  InitStyleNames();
  InitDefaultBoards();
  SwitchBoardType(kTypeWhite);
  ConnectSignals();
  InitTexts();
}

LeftClassroomFormEx::~LeftClassroomFormEx() { g_board_capture_pending = false; }

bool LeftClassroomFormEx::IsCapturePending() { return g_board_capture_pending; }

void LeftClassroomFormEx::SetCapturePending(bool pending) { g_board_capture_pending = pending; }

// Fills only the ports the caller left empty, so single ones can be replaced while the rest reach
// the real manager, window and service.
void LeftClassroomFormEx::FillDefaultPorts() {
  if (!ports_.send_command) {
    ports_.send_command = [](int type, const void* first, const void* second) {
      ClassroomManager::GetInstance()->SendClassCommand(type, first, second);
    };
  }
  if (!ports_.make_boards) {
    ports_.make_boards = [](const std::u16string& folder, QWidget* parent) -> BaseCourseware* {
      return new CoursewareBoards(kOwnView, true, folder, parent);
    };
  }
  if (!ports_.make_member_list) {
    ports_.make_member_list = [](QWidget* parent) { return new ClassroomMemberFormEx(parent); };
  }
  if (!ports_.window) {
    ports_.window = []() -> QWidget* { return MainClassroomFormEx::GetMainClassroomWindow(); };
  }
  if (!ports_.class_started) {
    ports_.class_started = [] {
      // The window is looked up at each call, since it can open or close during the panel's life;
      // without one the class counts as not started.
      MainClassroomFormEx* window = MainClassroomFormEx::GetMainClassroomWindow();
      return window != nullptr && window->IsClassStarted();
    };
  }
  if (!ports_.pen) {
    ports_.pen = []() -> LessonPenDevice* {
      const auto& pen_manager = GetLessonWindowPorts().pen_manager;
      return pen_manager ? pen_manager() : nullptr;
    };
  }
  if (!ports_.installation_id) {
    ports_.installation_id = GetInstallationId;
  }
  // Both are replaced even if only one is missing: the token and base address from request_token
  // go straight into upload, so the two must belong to the same service.
  if (!ports_.upload.request_token || !ports_.upload.upload) {
    const ClassroomDataUpload::Ports service = ClassroomManager::ServicePorts();
    ports_.upload.request_token = service.request_token;
    ports_.upload.upload = service.upload;
  }
  if (!ports_.upload.now_ms) {
    ports_.upload.now_ms = [] { return static_cast<int64_t>(GetCurrentTimeMs()); };
  }
}

// The page slots pass addresses of local variables, so the port must read or copy the values
// before it returns.
void LeftClassroomFormEx::SendCommand(int type, const void* first, const void* second) {
  ports_.send_command(type, first, second);
}

bool LeftClassroomFormEx::ClassStarted() const { return ports_.class_started(); }

QWidget* LeftClassroomFormEx::Window() const { return ports_.window(); }

QSize LeftClassroomFormEx::FitFourThree(QSize area) { return FitBoardFourThree(area); }

QSize LeftClassroomFormEx::BoardSize() const { return FitFourThree(wid_center_->size()); }

void LeftClassroomFormEx::InitBoards() {
  // Each panel gets a folder named by the current second, such as "1700000000/". The parts are
  // joined without a separator, so the base folder must already end with one.
  const std::u16string folder =
      GetClassroomCoursewareDir() +
      QString::number(QDateTime::currentSecsSinceEpoch()).toStdU16String() + u"/";
  boards_ = ports_.make_boards(folder, wid_center_);
  boards_->SetDrawOpCallback(ToWeakCallback([this](const DrawOpInfo& op) { SendDrawCommand(op); }));
  // May come from the download thread.
  boards_->SetPageImageCallback(WeakOnGui<PageImageCallback>(
      *this, [this](const std::u16string& path, const CoursewareBoardInfo& info) {
        emit SignalSetThumbnailImage(path, info);
      }));
  boards_->SetCommandCallback(ToWeakCallback(
      [this](CallbackCommandType kind, void* a, void* b) { SendCoursewareCommand(kind, a, b); }));
  boards_->SetH5SlideCallback(ToWeakCallback([this](int page) { SelectCoursewarePage(page); }));
  layout_center_->insertWidget(1, boards_);
}

// The list is made without a parent; the caller has to put it into a layout or stack that takes
// ownership.
QListWidget* LeftClassroomFormEx::MakeThumbnailList() {
  auto* list = new QListWidget;
  list->setObjectName("list_class_board");
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->verticalScrollBar()->setSingleStep(35);
  list->verticalScrollBar()->setObjectName("scroll_1");
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

// The page is stored in the item and read back by ItemPage when the row is chosen. Thumbnails are
// looked up by row, so page must equal the row the item lands in.
void LeftClassroomFormEx::AppendThumbnail(QListWidget* list, int page) {
  auto* item = new QListWidgetItem;
  item->setSizeHint(QSize(kBoardItemWidth, kBoardItemHeight));
  item->setData(Qt::UserRole, page);
  list->addItem(item);
  auto* widget = new ClassCoursewareItemFormEx(list);
  QImage empty;
  widget->SetThumbnail(page, empty);
  // The item has to be in the list already, because setItemWidget finds its place through the
  // list's model.
  list->setItemWidget(item, widget);
}

// Gives null for a missing list or a row out of range, so a thumbnail that arrives after its row
// was removed is simply dropped by the callers.
ClassCoursewareItemFormEx* LeftClassroomFormEx::ItemWidget(QListWidget* list, int row) const {
  if (list == nullptr || row < 0 || row >= list->count()) {
    return nullptr;
  }
  return qobject_cast<ClassCoursewareItemFormEx*>(list->itemWidget(list->item(row)));
}

QListWidget* LeftClassroomFormEx::CoursewareList(int id) const {
  const auto it = courseware_lists_.find(id);
  return it == courseware_lists_.end() ? nullptr : it->second;
}

// Finds the id backwards, from the list now shown in the stack to its key. The result is -1 when
// the shown widget is in no entry; 0 is a valid id, that of the placeholder.
int LeftClassroomFormEx::CurrentCoursewareId() const {
  QWidget* shown = courseware_stack_->currentWidget();
  for (const auto& entry : courseware_lists_) {
    if (entry.second == shown) {
      return entry.first;
    }
  }
  return -1;
}

QToolButton* LeftClassroomFormEx::TabButton(int type) const {
  switch (type) {
    case kTypeWhite:
      return btn_whiteboard_;
    case kTypePicture:
      return btn_pic_;
    default:
      return btn_courseware_;
  }
}

// Gives every board type a page 0, so no tab is empty. The picture page has no address and becomes
// the "no_picture" board, and courseware id 0 is a placeholder that the sync later keeps out of
// the selection box.
void LeftClassroomFormEx::InitDefaultBoards() {
  AddWhiteBoard(0);
  AddPictureBoard(0, std::string());
  BaseCoursewareInfo placeholder;
  placeholder.id = 0;
  ShowCoursewarePages(placeholder);
}

// Only changes the object names; the new look appears when the caller runs BoardRestyle on the
// tabs afterwards.
void LeftClassroomFormEx::MarkTabs(int type) {
  for (int tab = kTypeWhite; tab <= kTypeCourseware; ++tab) {
    TabButton(tab)->setObjectName(tab == type ? kBoardTabs[tab].chosen : kBoardTabs[tab].plain);
  }
  btn_add_->setText(BoardAddText(type));
  wid_coursewares_->setVisible(type == kTypeCourseware);
}

// Showing another tab does not change the current item of its list, so no list signal follows. The
// matching slot is therefore called directly to show that page and send its command. A repeated or
// unknown type does nothing.
void LeftClassroomFormEx::SwitchBoardType(int type) {
  if (type == board_type_ || type < kTypeWhite || type > kTypeCourseware) {
    return;
  }
  // Both the type and the stack index are set before a slot is called. The slots call back here
  // when the index is not theirs, and would otherwise recurse.
  board_type_ = type;
  board_stack_->setCurrentIndex(type);
  MarkTabs(type);
  if (type == kTypeWhite) {
    HideH5Buttons();
    if (QListWidgetItem* item = white_list_->currentItem()) {
      SlotOnWhiteBoardChanged(item);
    }
  } else if (type == kTypePicture) {
    HideH5Buttons();
    if (QListWidgetItem* item = picture_list_->currentItem()) {
      SlotOnPictureChanged(item);
    }
  } else {
    ShowH5PlayButton();
    if (auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget())) {
      if (QListWidgetItem* item = list->currentItem()) {
        SlotOnCoursewareChanged(item);
      }
    }
  }
  for (int tab = kTypeWhite; tab <= kTypeCourseware; ++tab) {
    BoardRestyle(TabButton(tab));
  }
}

void LeftClassroomFormEx::SlotSwitchCoursewareType() {
  // sender() is set only while a connected signal is being delivered; a direct call would end up
  // at kTypeCourseware.
  QObject* tab = sender();
  SwitchBoardType(tab == btn_whiteboard_ ? kTypeWhite
                  : tab == btn_pic_      ? kTypePicture
                                         : kTypeCourseware);
}

void LeftClassroomFormEx::AddWhiteBoard(int index) {
  // Board 0 is let through because the constructor and the sync add it whether or not the class
  // has started.
  if (!ClassStarted() && index != 0) {
    ShowToast(GetLiteralTextW("start_use_wb"), kToastSeconds);
    return;
  }
  CoursewareBoardInfo info;
  info.kind = kBoardWhite;
  info.index = index;
  const QSize size = BoardSize();
  info.width = size.width();
  info.height = size.height();
  boards_->AddBoard(info);
  // The add button passes the row count, which is one past the last row, so a thumbnail is
  // appended. Adding board 0 again leaves the list as it is.
  if (index >= white_list_->count()) {
    AppendThumbnail(white_list_, index);
    white_list_->setCurrentRow(white_list_->count() - 1);
  }
}

void LeftClassroomFormEx::AddPictureBoard(int page, const std::string& address) {
  const QSize size = BoardSize();
  boards_->ResizeBoards(size.width(), size.height());
  CoursewareBoardInfo info;
  info.kind = kBoardPicture;
  info.index = page;
  info.width = size.width();
  info.height = size.height();
  info.imageUrl = address;
  // Without an address the page is only a notice, so drawing on it is turned off.
  if (address.empty()) {
    info.drawEnabled = false;
    info.caption = GetLiteralTextW("no_picture");
  }
  boards_->AddBoard(info);
  // Fills every row up to page: with one row and page 2, rows 1 and 2 are added. With one row and
  // page 0 nothing is added, and the real picture takes over the placeholder's row.
  while (page >= picture_list_->count()) {
    AppendThumbnail(picture_list_, picture_list_->count());
  }
  QListWidgetItem* last = picture_list_->item(picture_list_->count() - 1);
  const bool changed = picture_list_->currentItem() != last;
  picture_list_->setCurrentItem(last);
  picture_list_->scrollToItem(last);
  // Choosing the item that is already current raises no signal, so the slot is called by hand to
  // show the changed board and send its page.
  if (!changed) {
    SlotOnPictureChanged(last);
  }
}

// Does nothing before the class starts or without a window, since the pen connection needs the
// window's id.
void LeftClassroomFormEx::ReconnectPenAfterPageChoice() {
  if (ClassStarted()) {
    if (QWidget* window = Window()) {
      ConnectDigitalPen(window->winId(), false);
    }
  }
}

void LeftClassroomFormEx::SlotOnWhiteBoardChanged(QListWidgetItem* current, QListWidgetItem*) {
  // A list reports a null current item when it loses its last one, for example on clear().
  if (current == nullptr) {
    return;
  }
  if (board_stack_->currentIndex() != kTypeWhite) {
    SwitchBoardType(kTypeWhite);
  }
  const int page = ItemPage(current);
  boards_->ShowBoard(kBoardWhite, page, -1, true);
  SendCommand(5, &page);
  ReconnectPenAfterPageChoice();
}

void LeftClassroomFormEx::SlotOnPictureChanged(QListWidgetItem* current, QListWidgetItem*) {
  if (current == nullptr) {
    return;
  }
  if (board_stack_->currentIndex() != kTypePicture) {
    SwitchBoardType(kTypePicture);
  }
  const int page = ItemPage(current);
  boards_->ShowBoard(kBoardPicture, page, -1, true);
  SendCommand(11, &page);
  ReconnectPenAfterPageChoice();
}

void LeftClassroomFormEx::SlotOnCoursewareChanged(QListWidgetItem* current, QListWidgetItem*) {
  if (current == nullptr) {
    return;
  }
  if (board_stack_->currentIndex() != kTypeCourseware) {
    SwitchBoardType(kTypeCourseware);
  }
  const int page = ItemPage(current);
  const int id = CurrentCoursewareId();
  auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget());
  // Without a shown courseware list there is no id to show or send.
  if (id == -1 || list == nullptr) {
    return;
  }
  // The play mark is removed from all rows first, so at most the chosen row carries it, and only
  // when there is an H5 address.
  HidePlayStates(list);
  if (!boards_->GetH5PPTUrl(-1).empty()) {
    ShowItemPlayState(list, current, boards_->IsH5PPTShown());
  }
  if (boards_->IsH5PPTShown()) {
    boards_->TurnPPTStep(page, -1);
  }
  boards_->ShowBoard(kBoardPPTImages, page, id, true);
  // This command carries two values, the courseware id first and the page second, while the white
  // board and picture commands carry the page alone.
  SendCommand(34, &id, &page);
  ReconnectPenAfterPageChoice();
}

void LeftClassroomFormEx::SlotOnBtnAddClicked() {
  switch (board_type_) {
    case kTypeWhite:
      // The current count is the index of the next free row: with rows 0 to 2 the new board is 3.
      AddWhiteBoard(white_list_->count());
      break;
    case kTypePicture:
      ChoosePictures();
      break;
    default:
      ConvertLocalDeck();
      break;
  }
}

void LeftClassroomFormEx::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToBoardArea();
}

// This can run many times; Qt keeps a filter object only once per watched object, so repeated
// installs do not pile up. By the time the panel is shown it sits in its real top-level window,
// which may not be so during construction.
void LeftClassroomFormEx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A resize while the window is minimised is skipped: the window's return
  // from there fits the board area again.
  window()->installEventFilter(this);
}

bool LeftClassroomFormEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::WindowStateChange) {
    FitToBoardArea();
  }
  // The event is only observed and goes on to the window as usual.
  return QWidget::eventFilter(watched, event);
}

void LeftClassroomFormEx::FitToBoardArea() {
  if (window()->isMinimized()) {
    return;
  }
  const QSize size = BoardSize();
  boards_->ResizeBoards(size.width(), size.height());
  // geometry() is given in the parent's coordinates, so the overlay covers the board area only
  // while both have the same parent.
  overlay_->setGeometry(wid_center_->geometry());
  net_label_->raise();
  net_label_->move(wid_center_->width() - 70, 10);
}

void LeftClassroomFormEx::AddEmptyStudentRows(int count) {
  for (int i = 0; i < count; ++i) {
    member_form_->AddStudentRow(ClassMemberInfo());
  }
}

void LeftClassroomFormEx::HideBeforeClassOverlay() { overlay_->hide(); }

void LeftClassroomFormEx::SetNetworkQuality(int level) {
  // Levels 0 to 5 have a name, such as "lb_classroom_net3" for 3; any other level keeps the last
  // one shown.
  if (level >= 0 && level < kBoardNetLevels) {
    net_label_->setObjectName(QStringLiteral("lb_classroom_net%1").arg(level));
  }
  BoardRestyle(net_label_);
}

void LeftClassroomFormEx::CloseBoards() { boards_->ResetBoards(); }

void LeftClassroomFormEx::RefreshThumbnailAfterStart() {
  // One timer for the panel's life, however often the class is started.
  if (thumbnail_timer_ != nullptr) {
    return;
  }
  thumbnail_timer_ = new QTimer(this);
  thumbnail_timer_->setInterval(kThumbnailRefreshMs);
  connect(thumbnail_timer_, &QTimer::timeout, this, &LeftClassroomFormEx::RefreshCurrentThumbnail);
  thumbnail_timer_->start();
}

// Runs on each timer tick. Taking the board's image is skipped when there is no local board or it
// has not been modified.
void LeftClassroomFormEx::RefreshCurrentThumbnail() {
  const CoursewareBoardInfo info = boards_->GetLocalBoardInfo();
  if (info.board == nullptr || !info.board->IsModified()) {
    return;
  }
  emit SignalSetCurrentThumbnail(info.board->GetBoardImage(), info);
}

// Image pages and H5 pages of one courseware share a list, so both kinds lead to the same row. A
// kind without a list gives null.
ClassCoursewareItemFormEx* LeftClassroomFormEx::FindThumbnailItem(
    const CoursewareBoardInfo& info) const {
  switch (info.kind) {
    case kBoardWhite:
      return ItemWidget(white_list_, info.index);
    case kBoardPicture:
      return ItemWidget(picture_list_, info.index);
    case kBoardPPTImages:
    case kBoardPPTH5:
      return ItemWidget(CoursewareList(info.coursewareId), info.index);
    default:
      return nullptr;
  }
}

void LeftClassroomFormEx::SlotSetThumbnail(QImage image, CoursewareBoardInfo info) {
  if (ClassCoursewareItemFormEx* item = FindThumbnailItem(info)) {
    item->SetThumbnail(info.index, image);
  }
}

void LeftClassroomFormEx::SlotSetThumbnailImage(std::u16string path, CoursewareBoardInfo info) {
  if (ClassCoursewareItemFormEx* item = FindThumbnailItem(info)) {
    item->SetThumbnailFromFile(info.index, path);
  }
}

void LeftClassroomFormEx::SlotSetVideoThumbTotalTime(int index, std::string time) {
  if (ClassCoursewareItemFormEx* item = ItemWidget(white_list_, index)) {
    item->SetVideoTotalTime(QString::fromStdString(time).toStdU16String());
  }
}

// Takes a scroll bar's new range. A value set before the range grows would be cut to the old
// maximum and miss the newest row.
void LeftClassroomFormEx::SlotSetScrollToBottom(int, int max) {
  white_list_->verticalScrollBar()->setValue(max);
}

void LeftClassroomFormEx::SlotOnStartCourse() { emit SignalStartCourse(); }

// Keeps at least one row, so a count of 0 leaves the placeholder. From five rows a count of 2
// removes the last three; takeItem hands over ownership, hence the delete.
void LeftClassroomFormEx::ResizeList(QListWidget* list, int count) {
  while (list->count() < count) {
    AppendThumbnail(list, list->count());
  }
  while (list->count() > std::max(count, 1)) {
    delete list->takeItem(list->count() - 1);
  }
}

// Starts from the default boards, replays the commands on them, then sizes the lists by the
// resulting board counts and selects the board the replay ended on.
void LeftClassroomFormEx::OnSyncServerDataEnd(const CommonCommandInfoVec& commands) {
  QWidget* window = Window();
  if (LessonPenDevice* pen = ports_.pen()) {
    pen->SetTarget(window ? window->winId() : 0, nullptr);
  }
  // The lists are rebuilt from what the replay leaves; no page choice goes out meanwhile.
  const QSignalBlocker white_blocker(white_list_);
  const QSignalBlocker picture_blocker(picture_list_);
  boards_->ResetBoards();
  for (auto& entry : courseware_lists_) {
    // Removing a widget from the stack does not delete it, so deleteLater does. The map is cleared
    // right after, so no lookup can return a list about to go.
    courseware_stack_->removeWidget(entry.second);
    entry.second->deleteLater();
  }
  courseware_lists_.clear();
  white_list_->clear();
  picture_list_->clear();
  // No type counts as shown now, so a later SwitchBoardType is not dropped as a repeat, even if
  // the final board's kind has no tab.
  board_type_ = -1;
  InitDefaultBoards();
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  // The result is kept for the h5_resume_ callback, which runs after the delay started below.
  resume_h5_ = boards_->ReplaySyncRecords(commands, true);
  CoursewareBoardInfo current = boards_->GetLocalBoardInfo();
  boards_->ShowBoard(current.kind, current.index, current.coursewareId, true);
  if (window != nullptr) {
    ConnectDigitalPen(window->winId(), false);
  }
  h5_resume_->Start(kH5ResumeDelayMs);
  ResizeList(white_list_, boards_->GetBoardCount(kBoardWhite, -1));
  ResizeList(picture_list_, boards_->GetBoardCount(kBoardPicture, -1));
  std::list<BaseCoursewareInfo> coursewares;
  for (const auto& entry : boards_->GetPPTCoursewares()) {
    QListWidget* list = CoursewareList(entry.first);
    // An existing list is kept; a missing one is made with one empty thumbnail per page.
    if (list == nullptr) {
      list = EnsureCoursewareList(entry.first);
      for (size_t page = 0; page < entry.second.pageUrls.size(); ++page) {
        AppendThumbnail(list, static_cast<int>(page));
      }
    }
    if (entry.first != 0) {
      BaseCoursewareInfo info;
      info.id = entry.first;
      info.name = std::to_string(entry.first);
      info.pages = entry.second.pageUrls;
      info.title = entry.second.title;
      info.url = entry.second.h5Url;
      coursewares.push_back(info);
      // Keeps the counter at or above each restored id: ids 3 and 7 leave it at 7 or more.
      courseware_counter_ = std::max(courseware_counter_, entry.first);
    }
  }
  pop_select_->Clear();
  pop_select_->SetCoursewareList(coursewares);
  SetTitleText(pop_select_->SelectCoursewareById(current.coursewareId));
  current = boards_->GetLocalBoardInfo();
  // Board kinds serve as tab types from here on, so the white, picture and image-page kinds must
  // have the same values as the three kType constants. H5 pages have no tab of their own and use
  // the courseware one.
  const int kind = current.kind == kBoardPPTH5 ? kBoardPPTImages : current.kind;
  SelectBoardItem(kind, current.index, current.coursewareId);
}

// Sets the tab, list and row to match a board that is already shown. Unlike SwitchBoardType it
// calls no page slot, so no page command is sent back for a replayed choice.
void LeftClassroomFormEx::SelectBoardItem(int kind, int index, int id) {
  if (kind < kTypeWhite || kind > kTypeCourseware) {
    return;
  }
  board_type_ = kind;
  board_stack_->setCurrentIndex(kind);
  MarkTabs(kind);
  QListWidget* list = kind == kTypeWhite     ? white_list_
                      : kind == kTypePicture ? picture_list_
                                             : CoursewareList(id);
  if (kind == kTypeCourseware) {
    ShowH5PlayButton();
    if (list != nullptr) {
      courseware_stack_->setCurrentWidget(list);
    }
  } else {
    HideH5Buttons();
  }
  if (list != nullptr && index >= 0 && index < list->count()) {
    // Without the blocker the new row would count as a page choice by the teacher.
    const QSignalBlocker blocker(list);
    list->setCurrentRow(index);
  }
  for (int tab = kTypeWhite; tab <= kTypeCourseware; ++tab) {
    BoardRestyle(TabButton(tab));
  }
}
