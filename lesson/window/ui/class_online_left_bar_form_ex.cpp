/*
 * Runs the lesson's left column of page thumbnails, with its white board, picture and courseware
 * tabs, together with the tool bar and the board area beside it. A tab click or a new list
 * selection ends in SelectBoardPage or SelectCoursewarePage, which show the board, send the page
 * command and bind the pen again. A list row and the board index it stands for are the same
 * number, so lists and boards must grow and shrink together. InitUi creates lists, tool bar and
 * boards before it connects signals and adds the default pages, since those pages already run the
 * selection slots. After a sync, RestoreAfterSync rebuilds the same starting state and replays the
 * records on it.
 */
#include "lesson/window/ui/class_online_left_bar_form_ex.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "lesson/window/ui/online_unstart_shadow_form.h"
#include "lesson/window/ui/popup_menu_add_form.h"
#include "ui_kit/message_facade.h"

namespace {

// One flag for the whole process, not one per form, so the constructor and the destructor both
// reset it. Being atomic, it can also be read from another thread.
std::atomic<bool> g_minimised_for_capture{false};

// Commands that tell the student which page is shown.
constexpr int kCommandWhiteBoardPage = 5;
constexpr int kCommandPicturePage = 11;
constexpr int kCommandCoursewarePage = 14;

// The student's client version the window starts with.
constexpr int kDefaultPeerVersion = 9;

// Checkable, so that the button group, exclusive by default, keeps one tab pressed at a time. The
// button has no parent here; the layout it is put into gives it one.
QPushButton* MakeTabButton(const QString& text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setFixedSize(40, 46);
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QString AddButtonText(int tab) {
  switch (tab) {
    case ClassOnlineLeftBarFormEx::kTabWhiteBoard:
      return QObject::tr("CLASS_ONLINE_LEFT_BAR_BTN_ADD_0");
    case ClassOnlineLeftBarFormEx::kTabPicture:
      return QObject::tr("CLASS_ONLINE_LEFT_BAR_BTN_ADD_1");
    default:
      return QObject::tr("CLASS_ONLINE_LEFT_BAR_BTN_ADD_2");
  }
}

// A changed object name does not make Qt look up the style sheet rules again. Unpolishing and
// polishing the widget applies the rules for the new name.
void Restyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// The upload name pattern and note type of a page left, by kind.
struct NoteForm {
  // Takes the page index as an int and then the time in milliseconds as a long long; a new pattern
  // must keep both, in this order. White board page 3 at 1700000000000 becomes
  // PC_rtst_wb_page3_1700000000000.png.
  const char* pattern;
  const char* type;
};

// Returns false for kinds that leave no note, such as kBoardPPTH5, and then leaves the form unset,
// so the caller must check the result before reading it.
bool NoteFormOf(const CoursewareBoardInfo& info, NoteForm* form) {
  switch (info.kind) {
    case kBoardWhite:
      *form = {"PC_rtst_wb_page%d_%lld.png", "course-note"};
      return true;
    // Both sorts of picture upload as the same note type; just the start of the file name tells
    // them apart.
    case kBoardPicture:
      *form = ClassImageManager::IsRtspPicture(info.imageUrl)
                  ? NoteForm{"PC_rtsp_pic_page%d_%lld.png", "course-pic"}
                  : NoteForm{"PC_rtst_pic_page%d_%lld.png", "course-pic"};
      return true;
    case kBoardPPTImages:
      *form = {"PC_rtst_ppt_page%d_%lld.png", "course-ppt"};
      return true;
    default:
      return false;
  }
}

}  // namespace

ClassOnlineLeftBarFormEx::ClassOnlineLeftBarFormEx(int64_t imSessionId, QWidget* parent,
                                                   CoursewarePPTBoards::ViewFactory pptViews,
                                                   std::unique_ptr<DelayTimer> h5Resume,
                                                   std::unique_ptr<DelayTimer> captureDelay)
    : QWidget(parent),
      h5_resume_(h5Resume ? std::move(h5Resume) : std::make_unique<QtDelayTimer>()),
      capture_delay_(captureDelay ? std::move(captureDelay) : std::make_unique<QtDelayTimer>()) {
  // Started by RestoreAfterSync, which also sets resume_h5_ from the replayed records. Stopping
  // the timer first makes it act once per start.
  h5_resume_->SetTimeout([this] {
    h5_resume_->Stop();
    if (resume_h5_) {
      SlotOperateH5PPT();
    } else {
      SlotStopH5PPT();
      // Stopping puts up the deck's play button; the board tabs keep their own tools.
      ShowTabTools(tab_index_);
    }
  });
  // Qt needs these types registered to carry them through queued signals, as SignalSetThumbnail
  // does with a path and a board info.
  qRegisterMetaType<CoursewareBoardInfo>("CoursewareBoardInfo");
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<std::vector<UploadImage>>("std::vector<UploadImage>");
  qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
  ResetImageUploads(imSessionId);
  picture_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  SetMinimisedForCapture(false);
  // Creates the buttons, layouts and board area that InitUi then fills, so the two calls cannot
  // change places.
  BuildForm();
  InitUi(std::move(pptViews));
}

ClassOnlineLeftBarFormEx::~ClassOnlineLeftBarFormEx() { SetMinimisedForCapture(false); }

// Gives 0 when no lesson window is open. Other methods read 0 as no running course: further white
// board pages are refused and no page notes are saved.
uint64_t ClassOnlineLeftBarFormEx::CourseId() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  return window ? window->GetCourseId() : 0;
}

int ClassOnlineLeftBarFormEx::PeerClientVersion() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  return window ? window->GetPeerClientVersion() : kDefaultPeerVersion;
}

void ClassOnlineLeftBarFormEx::SendCommand(int type, const void* first, const void* second) {
  GetLessonWindowCalls().send_command(type, first, second);
}

void ClassOnlineLeftBarFormEx::Toast(const QString& text) {
  ShowToast(text.toStdU16String(), kToastSeconds);
}

bool ClassOnlineLeftBarFormEx::IsMinimisedForCapture() { return g_minimised_for_capture; }

void ClassOnlineLeftBarFormEx::SetMinimisedForCapture(bool minimised) {
  g_minimised_for_capture = minimised;
}

void ClassOnlineLeftBarFormEx::BuildForm() {
  resize(472, 572);
  auto* outer = new QHBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);

  frame_ = new QFrame;
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  auto* column = new QVBoxLayout(frame_);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(0);
  tabs->setContentsMargins(0, 9, 0, 9);
  btn_white_ = MakeTabButton(QString::fromUtf8("白板"), "btn_class_whiteboard");
  btn_pic_ = MakeTabButton(QString::fromUtf8("图片"), "btn_class_pic");
  btn_kejian_ = MakeTabButton(QString::fromUtf8("课件"), "btn_class_ppt");
  tabs->addStretch();
  tabs->addWidget(btn_white_);
  tabs->addWidget(btn_pic_);
  tabs->addWidget(btn_kejian_);
  tabs->addStretch();
  column->addLayout(tabs);
  auto* add_row = new QHBoxLayout;
  add_row->setContentsMargins(0, 0, 0, 5);
  btn_add_ = new QPushButton;
  btn_add_->setObjectName("btn_classroom_add_board");
  btn_add_->setFixedSize(98, 40);
  btn_add_->setCursor(Qt::PointingHandCursor);
  add_row->addStretch();
  add_row->addWidget(btn_add_);
  add_row->addStretch();
  column->addLayout(add_row);
  // Left empty here; InitLists puts the stack of the three page lists into it.
  layout_list_ = new QVBoxLayout;
  column->addLayout(layout_list_);
  frame_->setObjectName("fr_class_right_bar");
  frame_->setFixedWidth(kColumnWidth);
  outer->addWidget(frame_);

  auto* boards = new QVBoxLayout;
  boards->setSpacing(0);
  boards->setContentsMargins(0, 0, 0, 0);
  layout_toolbar_ = new QVBoxLayout;
  layout_toolbar_->setSpacing(0);
  boards->addLayout(layout_toolbar_);
  wid_center_ = new QWidget;
  wid_center_->setObjectName("wid_center");
  auto* center = new QVBoxLayout(wid_center_);
  center->setSpacing(0);
  center->setContentsMargins(0, 0, 0, 0);
  // Expanding spacers on all four sides keep the board centred when it is smaller than the area.
  center->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  // Nothing around the board: it is fitted to the whole area, which must hold it.
  row->setContentsMargins(0, 0, 0, 0);
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout_center_ = new QHBoxLayout;
  row->addLayout(layout_center_);
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  center->addLayout(row);
  center->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  boards->addWidget(wid_center_);
  outer->addLayout(boards);
}

void ClassOnlineLeftBarFormEx::InitUi(CoursewarePPTBoards::ViewFactory pptViews) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // The button ids are the tab constants, so idClicked hands the tab number straight to
  // SlotButtonsClicked and TabButton can look a button up by it.
  tab_group_ = new QButtonGroup(this);
  tab_group_->addButton(btn_white_, kTabWhiteBoard);
  tab_group_->addButton(btn_pic_, kTabPicture);
  tab_group_->addButton(btn_kejian_, kTabCourseware);
  btn_white_->setChecked(true);
  red_dot_ = new QLabel(this);
  red_dot_->setObjectName("lb_red_dot");
  red_dot_->setFixedSize(8, 8);
  red_dot_->hide();
  btn_add_->setText(AddButtonText(kTabWhiteBoard));
  InitLists();
  net_label_ = new QLabel(wid_center_);
  net_label_->setObjectName("lb_classroom_net4");
  net_label_->setFixedSize(62, 12);
  InitMenus();
  tool_bar_ = new ClassOnlineToolBarFormEx;
  layout_toolbar_->addWidget(tool_bar_);
  // The boards must exist before ConnectSignals connects to them and before InitDefaultPages adds
  // pages to them.
  InitBoards(std::move(pptViews));
  shadow_ = new OnlineUnstartShadowForm(this);
  shadow_->move(frame_->width(), tool_bar_->height());
  StartThumbnailRefresh();
  // Connected before the default pages are added, so selecting their rows already goes through the
  // selection slots and shows the boards.
  ConnectSignals();
  InitDefaultPages();
  // InitDefaultPages ends on the picture tab, because ClickLastPicture switches to it. The first
  // white board page is shown again here, and the tab button, add button text, list and tools are
  // set back to match.
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  btn_white_->setChecked(true);
  btn_add_->setText(AddButtonText(kTabWhiteBoard));
  MakeListCurrent(kTabWhiteBoard);
  ShowWhiteBoardTools();
}

void ClassOnlineLeftBarFormEx::InitLists() {
  list_stack_ = new QStackedLayout;
  for (QListWidget** list : {&white_list_, &picture_list_, &courseware_list_}) {
    *list = new QListWidget(this);
    (*list)->setObjectName("list_class_board");
    (*list)->verticalScrollBar()->setSingleStep(35);
    // QStackedLayout makes the first widget added the current one, so the stack starts on the
    // white board list.
    list_stack_->addWidget(*list);
  }
  white_list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  layout_list_->addLayout(list_stack_);
}

void ClassOnlineLeftBarFormEx::InitMenus() {
  InitBoardAddMenu();
  add_menu_ = new PopupMenuAddForm(this);
  add_menu_->hide();
  connect(add_menu_, &PopupMenuAddForm::SignalAddCourseware, this,
          &ClassOnlineLeftBarFormEx::SlotAddCourseware);
}

void ClassOnlineLeftBarFormEx::InitBoards(CoursewarePPTBoards::ViewFactory pptViews) {
  // The subfolder is named by the current time in seconds, for example 1700000000/, which keeps
  // the page files of this form apart from those of a form opened at another time.
  const std::u16string folder =
      GetOne2OneCoursewareDir() +
      QString::number(QDateTime::currentSecsSinceEpoch()).toStdU16String() + u"/";
  boards_ = new CoursewareBoards(kOwnView, true, folder, nullptr, std::move(pptViews));
  boards_->SetDrawOpCallback(ToWeakCallback([this](const DrawOpInfo& op) { OnBoardDrawOp(op); }));
  // The page image arrives on the download thread.
  boards_->SetPageImageCallback(WeakOnGui<PageImageCallback>(
      *this, [this](const std::u16string& path, const CoursewareBoardInfo& info) {
        emit SignalSetThumbnail(path, info);
      }));
  boards_->SetCommandCallback(ToWeakCallback(
      [this](CallbackCommandType type, void* a, void* b) { OnBoardCommand(type, a, b); }));
  boards_->SetH5SlideCallback(ToWeakCallback([this](int page) { OnCoursewarePageChanged(page); }));
  layout_center_->addWidget(boards_);
}

void ClassOnlineLeftBarFormEx::ConnectSignals() {
  // idClicked follows clicks but not setChecked, so SetTabButtons can press a tab button without
  // running SlotButtonsClicked again.
  connect(tab_group_, &QButtonGroup::idClicked, this,
          &ClassOnlineLeftBarFormEx::SlotButtonsClicked);
  connect(btn_add_, &QPushButton::clicked, this, &ClassOnlineLeftBarFormEx::SlotClickOpenAddMenu);
  connect(white_list_, &QListWidget::itemSelectionChanged, this,
          &ClassOnlineLeftBarFormEx::SlotWhiteBoardChanged);
  connect(picture_list_, &QListWidget::itemSelectionChanged, this,
          &ClassOnlineLeftBarFormEx::SlotPicItemChanged);
  connect(courseware_list_, &QListWidget::itemSelectionChanged, this,
          &ClassOnlineLeftBarFormEx::SlotPPTItemChanged);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalDrawOperateType, this,
          &ClassOnlineLeftBarFormEx::SlotDrawOperateType);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalPlayH5PPT, this,
          &ClassOnlineLeftBarFormEx::SlotOperateH5PPT);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalShowAddBoardMenu, this,
          &ClassOnlineLeftBarFormEx::SlotShowAddBoardMenu);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalH5PlayPre, this,
          &ClassOnlineLeftBarFormEx::SlotPlayPre);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalH5PlayNext, this,
          &ClassOnlineLeftBarFormEx::SlotPlayNext);
  connect(tool_bar_, &ClassOnlineToolBarFormEx::SignalShowPenMenu, this,
          &ClassOnlineLeftBarFormEx::SlotShowPenMenu);
  connect(boards_, &CoursewareBoards::SignalVideoTotalTime, this,
          &ClassOnlineLeftBarFormEx::SlotSetVideoThumbTotalTime);
  connect(this, &ClassOnlineLeftBarFormEx::SignalSetImageProgress, this,
          &ClassOnlineLeftBarFormEx::SlotSetImageProgress);
  connect(this, &ClassOnlineLeftBarFormEx::SignalUploadImageSuccess, this,
          &ClassOnlineLeftBarFormEx::SlotUploadImageSuccess);
  connect(this, &ClassOnlineLeftBarFormEx::SignalHeartUpdateImage, this,
          &ClassOnlineLeftBarFormEx::SlotHeartUpdateImage);
  connect(this, &ClassOnlineLeftBarFormEx::SignalSetCurrentThumbnail, this,
          &ClassOnlineLeftBarFormEx::SlotSetCurrentThumbnail);
  connect(this, &ClassOnlineLeftBarFormEx::SignalUploadImageFail, this,
          &ClassOnlineLeftBarFormEx::SlotUploadImageFail);
  // Queued, so the slot runs from the event loop after the emitting code has returned. The row is
  // looked up at that moment, and an image whose row is gone by then is dropped.
  connect(this, &ClassOnlineLeftBarFormEx::SignalSetThumbnail, this,
          &ClassOnlineLeftBarFormEx::SlotSetThumbnail, Qt::QueuedConnection);
}

void ClassOnlineLeftBarFormEx::StartThumbnailRefresh() {
  thumbnail_timer_ = new QTimer(this);
  thumbnail_timer_->setInterval(kThumbnailRefreshMs);
  connect(thumbnail_timer_, &QTimer::timeout, this,
          &ClassOnlineLeftBarFormEx::RefreshCurrentThumbnail);
  thumbnail_timer_->start();
}

void ClassOnlineLeftBarFormEx::RefreshCurrentThumbnail() {
  const CoursewareBoardInfo info = boards_->GetShownBoardInfo();
  // Grabbing the board image is skipped while no board is shown or the shown one reports no
  // change.
  if (info.board == nullptr || !info.board->IsModified()) {
    return;
  }
  emit SignalSetCurrentThumbnail(info.board->GetBoardImage(), info);
}

// Used for a new form and again after a sync. It leaves the picture tab in front, so a caller has
// to show the board it wants afterwards, as InitUi and RestoreAfterSync both do with the first
// white board page.
void ClassOnlineLeftBarFormEx::InitDefaultPages() {
  AddWhiteBoardPage(0);
  AddPicturePage(0, std::string(), true);
  ClickLastPicture();
  courseware_load_count_ = 0;
  LoadCoursewarePages(BaseCoursewareInfo());
}

QSize ClassOnlineLeftBarFormEx::FitFourThree() const {
  return FitBoardFourThree(wid_center_->size());
}

void ClassOnlineLeftBarFormEx::AddWhiteBoardPage(int index) {
  // Page 0 is exempt because the form creates it before a course is running; further pages need a
  // course id.
  if (CourseId() == 0 && index != 0) {
    Toast(GetLiteralText("start_use_wb"));
    return;
  }
  CoursewareBoardInfo info;
  info.kind = kBoardWhite;
  info.index = index;
  const QSize size = FitFourThree();
  info.width = size.width();
  info.height = size.height();
  boards_->AddBoard(info);
  AppendThumbnail(white_list_, index);
  // Selecting the new row runs SlotWhiteBoardChanged, which shows the board and sends the page
  // switch, so the board has to be added first. With three pages present the add button passes
  // index 3, and row 3 becomes current.
  white_list_->setCurrentRow(white_list_->count() - 1);
}

// Adds or replaces a picture without selecting its row; InitDefaultPages selects it through
// ClickLastPicture. An index that already has a row keeps that row and gets no second one.
void ClassOnlineLeftBarFormEx::AddPicturePage(int index, const std::string& name,
                                              bool defaultPage) {
  const QSize size = FitFourThree();
  boards_->ResizeBoards(size.width(), size.height());
  CoursewareBoardInfo info;
  info.kind = kBoardPicture;
  info.index = index;
  info.width = size.width();
  info.height = size.height();
  info.imageUrl = name;
  // The default page flag wins over the name check: such a page gets 2 whatever its name is, an
  // RTSP picture gets 1 and other pictures get 0.
  info.uploadSource = defaultPage ? 2 : (ClassImageManager::IsRtspPicture(name) ? 1 : 0);
  // Without a picture the page is a placeholder: it cannot be drawn on and shows a caption
  // instead.
  if (name.empty()) {
    info.drawEnabled = false;
    info.caption = GetLiteralTextW("no_picture");
  }
  boards_->AddBoard(info);
  // The boards fill a gap before the index with empty pages; each gets its row,
  // so that a row always shows the page of its number.
  while (picture_list_->count() <= index) {
    // With one row present and index 3, the loop adds rows 1, 2 and 3.
    AppendThumbnail(picture_list_, picture_list_->count());
  }
}

// The row starts with an empty image; the real one comes later through SlotSetThumbnail or
// SlotSetCurrentThumbnail. The list owns the item and its widget, so removing the item also
// removes the thumbnail.
void ClassOnlineLeftBarFormEx::AppendThumbnail(QListWidget* list, int index) {
  auto* item = new QListWidgetItem(list);
  item->setSizeHint(QSize(kItemWidth, kItemHeight));
  auto* thumbnail = new ClassCoursewareItemFormEx(list);
  QImage empty;
  thumbnail->SetThumbnail(index, empty);
  list->setItemWidget(item, thumbnail);
}

// Also called with a board kind in place of a tab, which works because the white board and picture
// kinds serve as tab numbers too. Any other value gives the courseware list.
QListWidget* ClassOnlineLeftBarFormEx::List(int tab) const {
  switch (tab) {
    case kTabWhiteBoard:
      return white_list_;
    case kTabPicture:
      return picture_list_;
    default:
      return courseware_list_;
  }
}

// Gives nullptr for an id that is not in the group; SelectTab relies on this to ignore unknown
// tabs.
QPushButton* ClassOnlineLeftBarFormEx::TabButton(int tab) const {
  return static_cast<QPushButton*>(tab_group_->button(tab));
}

// Gives nullptr for a row outside the list, so callers can pass an index that has no row yet. The
// cast holds because AppendThumbnail puts this widget type into the rows.
ClassCoursewareItemFormEx* ClassOnlineLeftBarFormEx::ItemWidget(int tab, int row) const {
  QListWidget* list = List(tab);
  QListWidgetItem* item = list->item(row);
  return item ? static_cast<ClassCoursewareItemFormEx*>(list->itemWidget(item)) : nullptr;
}

// Keeps tab_index_ and the visible list in step. The add button reads the former, while the page
// selection compares the latter to decide whether the tab must change.
void ClassOnlineLeftBarFormEx::MakeListCurrent(int tab) {
  tab_index_ = tab;
  list_stack_->setCurrentWidget(List(tab));
}

void ClassOnlineLeftBarFormEx::ClickLastPicture() {
  QListWidgetItem* last = picture_list_->item(picture_list_->count() - 1);
  if (last == nullptr) {
    return;
  }
  picture_list_->setCurrentItem(last);
  picture_list_->scrollToItem(last);
  // Selecting a row that is already selected emits no change, so the page is opened explicitly to
  // make sure the last picture is shown.
  SlotPictureThumbnailItemClick(last);
}

void ClassOnlineLeftBarFormEx::SlotWhiteBoardChanged() {
  const QList<QListWidgetItem*> selected = white_list_->selectedItems();
  // An empty selection leaves the shown page as it is.
  if (!selected.isEmpty()) {
    SelectBoardPage(kBoardWhite, selected.first());
  }
}

void ClassOnlineLeftBarFormEx::SlotPicItemChanged() {
  const QList<QListWidgetItem*> selected = picture_list_->selectedItems();
  if (!selected.isEmpty()) {
    SelectBoardPage(kBoardPicture, selected.first());
  }
}

void ClassOnlineLeftBarFormEx::SlotPPTItemChanged() {
  const QList<QListWidgetItem*> selected = courseware_list_->selectedItems();
  if (!selected.isEmpty()) {
    SelectCoursewarePage(selected.first());
  }
}

// Lets SlotButtonsClicked open the row that is already selected in a list, for which no selection
// change would come.
void ClassOnlineLeftBarFormEx::SlotWhiteBoardThumbnailItemClick(QListWidgetItem* item,
                                                                QListWidgetItem*) {
  if (item != nullptr) {
    SelectBoardPage(kBoardWhite, item);
  }
}

void ClassOnlineLeftBarFormEx::SlotPictureThumbnailItemClick(QListWidgetItem* item,
                                                             QListWidgetItem*) {
  if (item != nullptr) {
    SelectBoardPage(kBoardPicture, item);
  }
}

void ClassOnlineLeftBarFormEx::SlotKeJianThumbnailItemClick(QListWidgetItem* item,
                                                            QListWidgetItem*) {
  if (item != nullptr) {
    SelectCoursewarePage(item);
  }
}

// Opens a white board or picture page; the kind doubles as the tab number here.
void ClassOnlineLeftBarFormEx::SelectBoardPage(int kind, QListWidgetItem* item) {
  QListWidget* list = List(kind);
  // A row can be selected while another tab is in front, for example when a picture is picked from
  // code. The tab, list and tools then follow the page.
  if (list_stack_->currentWidget() != list) {
    SetTabButtons(kind);
    MakeListCurrent(kind);
    if (kind == kBoardWhite) {
      ShowWhiteBoardTools();
    } else {
      ShowPictureTools();
    }
  }
  // Must come before ShowBoard: afterwards the shown board would be the new page, and the page
  // being left would go unsaved.
  SaveBoardPageNote(boards_->GetShownBoardInfo());
  const int row = list->row(item);
  boards_->ShowBoard(kind, row, -1, true);
  SendPageSwitch(kind, row);
  BindPenToShownPage();
}

void ClassOnlineLeftBarFormEx::SelectCoursewarePage(QListWidgetItem* item) {
  if (list_stack_->currentWidget() != courseware_list_) {
    SetTabButtons(kTabCourseware);
    MakeListCurrent(kTabCourseware);
    ShowCoursewareIdle();
  }
  // The marks are cleared on all rows first, so the mark of the row selected before does not stay
  // beside the new one.
  HideCoursewarePlayStates();
  const bool playing = boards_->IsH5PPTShown();
  if (IsCoursewareLoaded()) {
    ShowCoursewarePlayState(item, true, playing);
  }
  const int row = courseware_list_->row(item);
  // A running deck is turned to the chosen row before the board is shown.
  if (playing) {
    boards_->TurnPPTStep(row, -1);
  }
  boards_->ShowBoard(kBoardPPTImages, row, 0, true);
  SendPageSwitch(kBoardPPTImages, row);
  BindPenToShownPage();
  // Asked again after ShowBoard, because the request names kBoardPPTImages while the board that
  // comes up can be an H5 deck, which gets the picture tools.
  if (boards_->GetShownKind() == kBoardPPTH5) {
    ShowPictureTools();
  }
}

void ClassOnlineLeftBarFormEx::BindPenToShownPage() {
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    BindDigitalPen(window->GetWindowHandle(), false);
  }
}

void ClassOnlineLeftBarFormEx::SlotButtonsClicked(int idx) {
  // Switching first makes the list current, so the page selection below finds it in front and does
  // not switch the tab a second time.
  SwitchTab(idx);
  QListWidget* list = List(idx);
  const QList<QListWidgetItem*> selected = list->selectedItems();
  // With no row selected the tab and its tools change, but the board on show stays.
  if (!selected.isEmpty()) {
    switch (idx) {
      case kTabWhiteBoard:
        SlotWhiteBoardThumbnailItemClick(selected.first());
        break;
      case kTabPicture:
        SlotPictureThumbnailItemClick(selected.first());
        break;
      default:
        SlotKeJianThumbnailItemClick(selected.first());
        break;
    }
  }
  // Opening the picture tab counts as having seen the new pictures.
  if (idx == kTabPicture) {
    ShowRedDot(false);
  }
}

void ClassOnlineLeftBarFormEx::SwitchTab(int idx) {
  SetTabButtons(idx);
  MakeListCurrent(idx == kTabPicture || idx == kTabWhiteBoard ? idx : kTabCourseware);
  ShowTabTools(idx);
}

void ClassOnlineLeftBarFormEx::ShowTabTools(int idx) {
  switch (idx) {
    case kTabWhiteBoard:
      ShowWhiteBoardTools();
      break;
    case kTabPicture:
      ShowPictureTools();
      break;
    default:
      ShowCoursewareIdle();
      break;
  }
}

void ClassOnlineLeftBarFormEx::SetTabButtons(int kind) {
  // Accepts a tab number or a board kind: kinds from kBoardPPTImages upwards all belong to the
  // courseware tab.
  const int tab = kind >= kBoardPPTImages ? kTabCourseware : kind;
  TabButton(tab)->setChecked(true);
  btn_add_->setText(AddButtonText(tab));
}

void ClassOnlineLeftBarFormEx::ShowWhiteBoardTools() {
  tool_bar_->ShowWhiteBoardMode();
  HideCoursewarePlayStates();
  if (IsCoursewareLoaded()) {
    // The null item stands for the selected courseware row, which is marked as loaded but not
    // playing while another tab's tools are up.
    ShowCoursewarePlayState(nullptr, true, false);
  }
}

void ClassOnlineLeftBarFormEx::ShowPictureTools() {
  tool_bar_->ShowPictureMode();
  HideCoursewarePlayStates();
  if (IsCoursewareLoaded()) {
    ShowCoursewarePlayState(nullptr, true, false);
  }
}

void ClassOnlineLeftBarFormEx::ShowCoursewareIdle() {
  tool_bar_->ShowCoursewarePlayButton();
  HideCoursewarePlayStates();
  ShowCoursewarePlayState(nullptr, true, false);
}

void ClassOnlineLeftBarFormEx::ShowCoursewarePlaying() {
  tool_bar_->ShowCoursewareStopButton();
  HideCoursewarePlayStates();
  if (IsCoursewareLoaded()) {
    ShowCoursewarePlayState(nullptr, true, true);
  }
}

// A null item means the selected courseware row; if none is selected, nothing changes. The play
// state is set before the mark becomes visible, so an old state does not show.
void ClassOnlineLeftBarFormEx::ShowCoursewarePlayState(QListWidgetItem* item, bool visible,
                                                       bool playing) {
  if (item == nullptr) {
    const QList<QListWidgetItem*> selected = courseware_list_->selectedItems();
    if (selected.isEmpty()) {
      return;
    }
    item = selected.first();
  }
  auto* widget = static_cast<ClassCoursewareItemFormEx*>(courseware_list_->itemWidget(item));
  if (widget != nullptr) {
    widget->SetPlayState(playing);
    widget->SetPlayStateVisible(visible);
  }
}

void ClassOnlineLeftBarFormEx::HideCoursewarePlayStates() {
  for (int row = 0; row < courseware_list_->count(); ++row) {
    if (ClassCoursewareItemFormEx* widget = ItemWidget(kTabCourseware, row)) {
      widget->SetPlayStateVisible(false);
    }
  }
}

// The board is grabbed here; the helper thread encodes and writes it, then queues
// its upload. That one thread keeps the saves of a page in the order they were made.
void ClassOnlineLeftBarFormEx::SaveBoardPageNote(const CoursewareBoardInfo& info) {
  const uint64_t course_id = CourseId();
  NoteForm form;
  // Nothing is saved without a course, for kinds that have no note form, or when no board is
  // shown.
  if (course_id == 0 || !NoteFormOf(info, &form) || info.board == nullptr) {
    return;
  }
  // The local name holds just the page index, so saving page 3 again replaces
  // PC_rts_board_page3.png in that folder, while the upload name also carries the time.
  const QString file = QString::fromStdU16String(info.folder) +
                       QString::asprintf("PC_rts_board_page%d.png", info.index);
  UploadCourseware note;
  note.course_id = course_id;
  note.file_path = file.toStdU16String();
  note.type = form.type;
  note.page = info.index;
  note.file_name = QString::asprintf(form.pattern, info.index,
                                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()))
                       .toStdString();
  // The task captures copies and not this form, so it can still finish after the form is
  // destroyed.
  PostTask(kThreadUiHelper, [image = info.board->GetBoardImage(), file, note,
                             upload = GetLessonWindowCalls().upload_notes] {
    // The note uploader may be reading the previous save: replace it whole.
    QSaveFile out(file);
    // The new file takes the place of the old one at commit. If opening, encoding or committing
    // fails, the previous file stays and nothing is uploaded.
    if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit()) {
      upload({note});
    }
  });
}

// Follows a page turn made by the H5 deck itself, so the list has to catch up with the deck and
// not the other way round.
void ClassOnlineLeftBarFormEx::OnCoursewarePageChanged(int page) {
  SaveBoardPageNote(boards_->GetShownBoardInfo());
  QListWidgetItem* item = courseware_list_->item(page);
  if (item == nullptr) {
    return;
  }
  {
    // The deck is already on this page, and may be further on by now: picking it
    // again would send it back.
    const QSignalBlocker blocker(courseware_list_);
    courseware_list_->setCurrentItem(item);
  }
  // With the list's signals blocked SelectCoursewarePage does not run, so the pen binding and the
  // play marks are updated here.
  BindPenToShownPage();
  HideCoursewarePlayStates();
  ShowCoursewarePlayState(item, true, boards_->IsH5PPTShown());
  courseware_list_->scrollToItem(item);
}

ClassCoursewareItemFormEx* ClassOnlineLeftBarFormEx::FindPageItem(
    const CoursewareBoardInfo& info) const {
  // An info without a valid board kind has no list to search and gives nullptr, as does an index
  // without a row; the thumbnail slots then do nothing.
  if (!IsBoardKind(info.kind)) {
    return nullptr;
  }
  return ItemWidget(info.kind >= kBoardPPTImages ? kTabCourseware : info.kind, info.index);
}

void ClassOnlineLeftBarFormEx::SlotSetCurrentThumbnail(QImage image, CoursewareBoardInfo info) {
  if (ClassCoursewareItemFormEx* item = FindPageItem(info)) {
    item->SetThumbnail(info.index, image);
  }
}

void ClassOnlineLeftBarFormEx::SlotSetThumbnail(std::u16string file, CoursewareBoardInfo info) {
  if (ClassCoursewareItemFormEx* item = FindPageItem(info)) {
    item->SetThumbnailFromFile(info.index, file);
  }
}

void ClassOnlineLeftBarFormEx::ResizeList(QListWidget* list, int count) {
  while (list->count() < count) {
    AppendThumbnail(list, list->count());
  }
  // Rows go from the end, so the remaining numbers still match their pages, and row 0 is kept even
  // for a count of 0: three rows then lose rows 2 and 1. takeItem hands ownership to the caller,
  // hence the delete.
  for (int row = list->count() - 1; row >= count && row > 0; --row) {
    delete list->takeItem(row);
  }
}

void ClassOnlineLeftBarFormEx::ResizeWhiteBoardList(int count) { ResizeList(white_list_, count); }

void ClassOnlineLeftBarFormEx::ResizePictureList(int count) { ResizeList(picture_list_, count); }

void ClassOnlineLeftBarFormEx::ResizeCoursewareList() {
  const std::map<int, CoursewareBoardInfo> coursewares = boards_->GetPPTCoursewares();
  for (const auto& entry : coursewares) {
    // Entry 0 counts only when it is alone. With entry 0 holding 1 page and entry 7 holding 12,
    // the list gets 12 rows. Among several others the highest key decides, since the map runs in
    // ascending order.
    if (entry.first != 0 || coursewares.size() < 2) {
      ResizeList(courseware_list_, static_cast<int>(entry.second.pageUrls.size()));
    }
  }
}

void ClassOnlineLeftBarFormEx::SelectTab(int index) {
  if (QPushButton* button = TabButton(index)) {
    // setChecked does not emit idClicked, so the slot is called directly.
    button->setChecked(true);
    SlotButtonsClicked(index);
  }
}

void ClassOnlineLeftBarFormEx::SelectPicturePage(int index) {
  if (QListWidgetItem* item = picture_list_->item(index)) {
    // Changing the selection opens the page through SlotPicItemChanged. An index without a row is
    // ignored.
    picture_list_->setCurrentItem(item);
  }
}

int ClassOnlineLeftBarFormEx::PictureBoardCount() {
  return boards_->GetBoardCount(kBoardPicture, -1);
}

// Both courseware kinds share one command, and anything that is neither picture nor courseware is
// sent as a white board page. Picture row 2 goes out as command 11 with the value 2.
void ClassOnlineLeftBarFormEx::SendPageSwitch(int kind, int index) {
  const int type = kind == kBoardPicture                            ? kCommandPicturePage
                   : kind == kBoardPPTImages || kind == kBoardPPTH5 ? kCommandCoursewarePage
                                                                    : kCommandWhiteBoardPage;
  // The pointer refers to this method's own parameter and is valid only during the call.
  SendCommand(type, &index);
}

// Rebuilds the boards from the synced records. The order matters: reset the boards, empty the
// lists, add the default pages, replay, match the rows to the boards, and last select the page
// where the replay ended.
void ClassOnlineLeftBarFormEx::RestoreAfterSync(const CommonCommandInfoVec& commands) {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  const quintptr handle = window ? window->GetWindowHandle() : 0;
  if (LessonPenDevice* pen = PenDevice()) {
    // The pen is given no board before the boards are reset; it is bound again once the replay is
    // done.
    pen->SetTarget(handle, nullptr);
  }
  boards_->ResetBoards();
  // The default pages start the lists again.
  for (QListWidget* list : {white_list_, picture_list_, courseware_list_}) {
    list->clear();
  }
  InitDefaultPages();
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  // Tells whether the H5 deck was running at the end of the records. The delayed timer reads the
  // result and then either resumes the deck or stops it.
  resume_h5_ = boards_->ReplaySyncRecords(commands, true);
  const CoursewareBoardInfo info = boards_->GetShownBoardInfo();
  boards_->ShowBoard(info.kind, info.index, info.kind >= kBoardPPTImages ? 0 : -1, true);
  BindDigitalPen(handle, false);
  h5_resume_->Start(kH5ResumeDelayMs);
  // The replay can add or drop boards without touching the lists. The rows are matched now,
  // because RestoreTab can select a row only if it exists.
  ResizeWhiteBoardList(boards_->GetBoardCount(kBoardWhite, -1));
  ResizePictureList(boards_->GetBoardCount(kBoardPicture, -1));
  ResizeCoursewareList();
  RestoreTab(info.kind, info.index);
}

void ClassOnlineLeftBarFormEx::RestoreTab(int kind, int index) {
  if (!IsBoardKind(kind)) {
    return;
  }
  const int tab = kind >= kBoardPPTImages ? kTabCourseware : kind;
  SwitchTab(tab);
  // SwitchTab has just put up the play button; a deck that is running needs the stop button
  // instead.
  if (tab == kTabCourseware && boards_->IsH5PPTShown()) {
    ShowCoursewarePlaying();
  }
  // If this changes the selection, the list's slot opens the page; the tab is already in front, so
  // that slot does not switch it.
  List(tab)->setCurrentRow(index);
}

void ClassOnlineLeftBarFormEx::ClearFirstWhiteBoardText() {
  // The whole info is read, changed and written back, so the page keeps everything but its
  // caption.
  CoursewareBoardInfo info = boards_->GetBoardInfo(kBoardWhite, 0, -1);
  info.caption.clear();
  boards_->UpdateBoard(info);
}

void ClassOnlineLeftBarFormEx::HideUnstartShadow() { shadow_->hide(); }

void ClassOnlineLeftBarFormEx::ForwardStartClicked() { shadow_->OnStartClicked(); }

void ClassOnlineLeftBarFormEx::ForwardStartFailed() { shadow_->OnStartFailed(); }

void ClassOnlineLeftBarFormEx::SetNetworkQuality(int quality) {
  // Levels 0 to 4 have their own style name and anything else shares 5: both -1 and 7 give
  // lb_classroom_net5.
  const int shown = quality >= 0 && quality <= 4 ? quality : 5;
  net_label_->setObjectName(QString("lb_classroom_net%1").arg(shown));
  Restyle(net_label_);
}

void ClassOnlineLeftBarFormEx::HideNetworkQuality() { net_label_->hide(); }

void ClassOnlineLeftBarFormEx::CloseBoardVideo() { boards_->StopVideo(); }

void ClassOnlineLeftBarFormEx::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A minimised window has no useful size to fit to, so the boards keep the size they had.
  if (isMinimized()) {
    return;
  }
  const QSize size = FitFourThree();
  boards_->ResizeBoards(size.width(), size.height());
  // Not "visible": the bar is sized before it is first shown, and the cover
  // must lie over the board area from the first showing.
  if (!shadow_->isHidden()) {
    // The cover and wid_center_ are both children of this form, so the position can be used
    // without mapping.
    shadow_->move(wid_center_->pos());
    shadow_->setFixedSize(wid_center_->size());
    shadow_->raise();
  }
  // Raised above the board, which shares wid_center_ as its parent.
  net_label_->raise();
  // The label is 62 wide, so 70 leaves a gap of 8 at the right edge: in an area 1000 wide it
  // covers 930 to 992.
  net_label_->move(wid_center_->width() - 70, 10);
}

void ClassOnlineLeftBarFormEx::SlotClickOpenAddMenu() {
  if (tab_index_ == kTabWhiteBoard) {
    // White board pages need no menu. The row count is the next free index: with one page present,
    // page 1 is added.
    AddWhiteBoardPage(white_list_->count());
    return;
  }
  add_menu_->ShowMenuMode(tab_index_ == kTabPicture ? kAddMenuPicture : kAddMenuCourseware);
  // The button's position is relative to frame_, which sits at the form's top left corner, so the
  // form can map it. The menu opens 15 to the left of the button and 20 below its top.
  add_menu_->move(mapToGlobal(QPoint(btn_add_->x() - 15, btn_add_->y() + 20)));
  add_menu_->show();
}
