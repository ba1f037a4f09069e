// The detail panel's lower half: the lesson records and the error book, both
// paged lists fetched from the service.
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/api/api_my_student.h"
#include "my_student/student_picture_fetch.h"
#include "my_student/ui/error_note_dates.h"
#include "my_student/ui/error_book_image_item.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "my_student/ui/my_stu_eva_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "service/server_time_manager.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/loading_page.h"

namespace {

// With a resizable widget the contents follow the width of the view, which lets the flow layout
// inside wrap to it. NoContextMenu keeps the scroll bar's built-in menu from opening.
QScrollArea* ListScrollArea(QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->verticalScrollBar()->setObjectName("main_bar");
  area->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  return area;
}

QLabel* ListLoadingLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("lb_text_4");
  label->setAlignment(Qt::AlignCenter);
  label->hide();
  return label;
}

// The page is added to no layout and floats over the list at its fixed size, so the slots that
// show it call raise() first.
MyStuEmptyFormEx* ListEmptyPage(const QString& text, QWidget* parent) {
  auto* page = new MyStuEmptyFormEx(parent);
  page->setFixedSize(460, 260);
  page->SetSingleText(text);
  page->hide();
  return page;
}

// removeWidget takes effect at once, so the flow closes up, while the widget itself lives until
// control returns to the event loop.
void RemoveLaterFrom(QLayout* layout, QWidget* widget) {
  layout->removeWidget(widget);
  widget->deleteLater();
}

}  // namespace

QWidget* StuItemDetailFormEx::BuildTabArea() {
  auto* area = new QWidget(this);
  area->setObjectName("wid_4");
  auto* bottom_layout = new QVBoxLayout(area);
  bottom_layout->setSpacing(0);
  bottom_layout->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(0);
  btn_record_ = new QPushButton(QObject::tr("STU_ITEM_DETAIL_BTN_RECORD"), area);
  btn_record_->setFixedSize(100, 48);
  btn_error_book_ = new QPushButton(QObject::tr("STU_ITEM_DETAIL_BTN_ERROR_BOOK"), area);
  btn_error_book_->setFixedSize(100, 40);
  // A QButtonGroup is exclusive by default: checking one tab unchecks the other, so no slot has to
  // do it.
  tab_group_ = new QButtonGroup(this);
  for (QPushButton* tab : {btn_record_, btn_error_book_}) {
    tab->setObjectName("btn_class_tab");
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab_group_->addButton(tab);
    tabs->addWidget(tab);
  }
  tabs->addStretch(1);
  btn_record_->setChecked(true);
  bottom_layout->addLayout(tabs);
  stacked_widget_ = new QStackedWidget(area);
  // The order of these two calls fixes the page numbers used elsewhere: 0 for lesson records, 1
  // for the error book.
  stacked_widget_->addWidget(BuildRecordPage());
  stacked_widget_->addWidget(BuildErrorBookPage());
  stacked_widget_->setCurrentIndex(1);
  bottom_layout->addWidget(stacked_widget_, 1);
  connect(btn_record_, &QPushButton::clicked, this, &StuItemDetailFormEx::SlotOpenEvaluateItemForm);
  connect(btn_error_book_, &QPushButton::clicked, this,
          &StuItemDetailFormEx::SlotOpenErrorBookItemForm);
  // The panel listens to its own signals. Emitted on the GUI thread they run the slot directly;
  // from another thread Qt would queue them, with the lists copied along.
  connect(this, &StuItemDetailFormEx::SignalAddEvaluateItem, this,
          &StuItemDetailFormEx::SlotAddEvaluateItem);
  connect(this, &StuItemDetailFormEx::SignalAddErrorBookItem, this,
          &StuItemDetailFormEx::SlotAddErrorBookItem);
  connect(this, &StuItemDetailFormEx::SignalAddCacheItems, this,
          &StuItemDetailFormEx::SlotAddCacheErrorBooks);
  return area;
}

// The loading label sits below the scroll area, so it stays in view while the rows scroll. The
// error book differs: its label is part of the scrolled contents.
QWidget* StuItemDetailFormEx::BuildRecordPage() {
  record_page_widget_ = new QWidget(this);
  auto* layout = new QVBoxLayout(record_page_widget_);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 5);
  scroll_area_record_ = ListScrollArea(record_page_widget_);
  auto* contents = new QWidget(scroll_area_record_);
  contents->setObjectName("wid_4");
  auto* layout_record = new QVBoxLayout(contents);
  layout_record->setSpacing(9);
  layout_record->setContentsMargins(15, 8, 5, 2);
  record_layout_ = new FlowLayout(-1, -1, -1);
  record_layout_->SetVerticalSpacing(9);
  layout_record->addLayout(record_layout_);
  layout_record->addStretch(1);
  scroll_area_record_->setWidget(contents);
  layout->addWidget(scroll_area_record_, 1);
  lb_loading_record_ =
      ListLoadingLabel(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_RECORD"), record_page_widget_);
  layout->addWidget(lb_loading_record_);
  record_empty_page_ =
      ListEmptyPage(QObject::tr("STU_ITEM_DETAIL_EMPTY_EVA_FORM_0_"), record_page_widget_);
  // Paging hangs on valueChanged, so a list too short to scroll asks for nothing after its first
  // page.
  connect(scroll_area_record_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &StuItemDetailFormEx::SlotLoadNextRecordPage);
  return record_page_widget_;
}

QWidget* StuItemDetailFormEx::BuildErrorBookPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 5);
  scroll_area_error_book_ = ListScrollArea(page);
  scroll_area_error_book_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_error_book_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Kept as a member because AddDateHeader creates its labels in it and ClearErrorBookTiles
  // searches it for what to remove.
  error_book_contents_ = new QWidget(scroll_area_error_book_);
  error_book_contents_->setObjectName("wid_4");
  auto* error_layout = new QVBoxLayout(error_book_contents_);
  error_layout->setSpacing(0);
  error_layout->setContentsMargins(0, 16, 0, 0);
  error_book_layout_ = new FlowLayout(-1, -1, -1);
  error_book_layout_->SetHorizontalSpacing(26);
  error_book_layout_->SetVerticalSpacing(10);
  error_book_layout_->setContentsMargins(32, 0, 32, 0);
  error_layout->addLayout(error_book_layout_);
  lb_loading_error_book_ = ListLoadingLabel(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_ERROR_BOOK"),
                                            error_book_contents_);
  error_layout->addWidget(lb_loading_error_book_);
  error_layout->addStretch(1);
  scroll_area_error_book_->setWidget(error_book_contents_);
  layout->addWidget(scroll_area_error_book_, 1);
  error_book_empty_page_ = ListEmptyPage(QObject::tr("STU_ITEM_DETAIL_EMPTY_EVA_FORM_1_"), page);
  // Like the empty page it is in no layout; it is placed by hand and raised above the tiles when
  // shown.
  loading_ = new LoadingPage(page);
  loading_->move(200, 80);
  loading_->hide();
  connect(scroll_area_error_book_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &StuItemDetailFormEx::SlotLoadNextErrorBookPage);
  return page;
}

// Brings both lists back to the state before a first request. It clears no rows or tiles;
// LoadStudent does that right after, and this order matters for the scroll bars.
void StuItemDetailFormEx::ResetLists() {
  error_book_page_ = 1;
  error_book_page_size_ = 10;
  error_book_requesting_ = false;
  record_page_ = 1;
  last_date_header_.clear();
  error_book_tab_opened_ = false;
  first_page_arrived_ = false;
  first_page_shown_ = false;
  error_book_open_pending_ = false;
  first_page_items_.clear();
  // The bars go to 0 while the old rows still stand. A bar at 600 of 600 reports 0, which is not
  // the maximum, so no page is requested. Left at 600, it would be pulled to its new maximum once
  // the list was emptied, and the paging slots would take that for a scroll to the end.
  scroll_area_record_->verticalScrollBar()->setValue(0);
  scroll_area_error_book_->verticalScrollBar()->setValue(0);
  lb_loading_error_book_->hide();
  lb_loading_record_->hide();
  record_empty_page_->hide();
  error_book_empty_page_->hide();
  loading_->ShowLoading(false, 0, 0, 0);
  // The last student's empty error book may have disabled the button.
  btn_create_error_book_->setEnabled(true);
  btn_record_->setChecked(true);
}

void StuItemDetailFormEx::BuildErrorBookCacheFolder() {
  error_book_cache_folder_ = StudentErrorNoteFolder(student_.parentId);
}

// Relies on takeAt(0) returning null once the layout is empty. Dropping the parent takes a row off
// the page at once, while deleteLater only frees it when the event loop runs.
void StuItemDetailFormEx::ClearRecordRows() {
  while (QLayoutItem* item = record_layout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
}

void StuItemDetailFormEx::ClearErrorBookTiles() {
  // findChildren returns a list made beforehand, so removing tiles in the loop does not disturb
  // the iteration.
  for (ErrorBookImageItem* tile : error_book_contents_->findChildren<ErrorBookImageItem*>()) {
    RemoveLaterFrom(error_book_layout_, tile);
  }
  for (QLabel* label : error_book_contents_->findChildren<QLabel*>()) {
    // Date headers and separators are plain labels placed directly in the contents. The loading
    // label lies there too and must stay, and the search is recursive, so the parent test leaves
    // out labels nested in a tile, which go with their tile.
    if (label != lb_loading_error_book_ && label->parentWidget() == error_book_contents_) {
      RemoveLaterFrom(error_book_layout_, label);
    }
  }
}

void StuItemDetailFormEx::RequestRecordPage() {
  // Copied into the callback, so the reply keeps the number it was requested under even if
  // LoadStudent has changed ticket_ by then.
  const qulonglong ticket = ticket_;
  ApiMyStudent::AsyncGetStuCourse(
      student_.parentId, record_page_, kRecordPageSize,
      WeakOnGui<ApiMyStudent::CoursesCallback>(
          *this, [this, ticket](int code, const std::u16string& msg,
                                const std::vector<EvaluateInfo>& records) {
            emit SignalAddEvaluateItem(ticket, code, msg, records);
          }));
}

void StuItemDetailFormEx::RequestErrorBookPage() {
  // Set before the call, so the flag is already up however early the reply comes.
  error_book_requesting_ = true;
  const qulonglong ticket = ticket_;
  ApiMyStudent::ApiGetStuErrorBook(error_book_page_, error_book_page_size_, student_.parentId,
                                   WeakOnGui<ApiMyStudent::ErrorBookCallback>(
                                       *this, [this, ticket](int code, const std::u16string& msg,
                                                             const ErrorSubjectItemVector& items) {
                                         emit SignalAddErrorBookItem(ticket, code, msg, items);
                                       }));
}

void StuItemDetailFormEx::HideMainLoading() {
  // The panel can also live without a main window, in which case there is no loading page to hide.
  if (MainWindow* main_window = GetMainWindow()) {
    main_window->ShowLoadingPage(false);
  }
}

void StuItemDetailFormEx::SlotAddEvaluateItem(qulonglong generation, int code,
                                              std::u16string msg,
                                              std::vector<EvaluateInfo> records) {
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  // Comes after the generation check, so a late reply for an earlier student does not end the
  // loading display of the current one. The same holds in SlotAddErrorBookItem, and the first
  // reply to arrive hides it.
  HideMainLoading();
  // A failure leaves record_page_ as it was, so the next scroll to the end asks for the same page
  // again.
  if (code != 0) {
    LOG_LINE(LV_ERR, u"Get stu course failed;code{0},msg{1}").AppendInt64(code).Append(msg);
    return;
  }
  if (records.empty()) {
    // record_page_ is still the number requested, as it moves on only further down. Nothing on
    // page 1 means there are no lessons at all; nothing on a later page means the end of the list.
    if (record_page_ == 1) {
      record_empty_page_->raise();
      record_empty_page_->show();
    } else {
      lb_loading_record_->setText(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_RECORD_0"));
      lb_loading_record_->show();
    }
    return;
  }
  lb_loading_record_->hide();
  record_empty_page_->hide();
  ++record_page_;
  // The slot owns its copy of the list, so each record can be moved into its row. A row is made
  // without a parent and gets one when the layout takes it.
  for (EvaluateInfo& record : records) {
    auto* row = new MyStuEvaFormEx();
    row->SetEvaluateInfo(std::move(record));
    record_layout_->addWidget(row);
    ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), row);
  }
  record_page_widget_->hide();
  record_page_widget_->show();
}

void StuItemDetailFormEx::SlotLoadNextRecordPage(int value) {
  // With a maximum of 600 a value of 599 does nothing and 600 asks for the next page.
  if (value != scroll_area_record_->verticalScrollBar()->maximum()) {
    return;
  }
  lb_loading_record_->setText(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_RECORD_1"));
  lb_loading_record_->show();
  RequestRecordPage();
}

void StuItemDetailFormEx::SlotAddErrorBookItem(qulonglong generation, int code,
                                               std::u16string msg, ErrorSubjectItemVector items) {
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  HideMainLoading();
  if (code != 0) {
    // The request flag stays set: no further page for this student.
    LOG_LINE(LV_ERR, u"Get error book failed,code{0},msg{1}").AppendInt64(code).Append(msg);
    return;
  }
  error_book_requesting_ = false;
  // Read before the increment below, because the last branch still needs to know which page this
  // reply was.
  const int page = error_book_page_;
  if (items.empty()) {
    if (page == 1) {
      ClearErrorBookTiles();
      error_book_empty_page_->raise();
      error_book_empty_page_->show();
      // With no entries on page 1 there is nothing to pick from, so the create button is disabled
      // until ResetLists or a page with items enables it.
      btn_create_error_book_->setEnabled(false);
    } else {
      lb_loading_error_book_->setText(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_ERROR_BOOK_0"));
      lb_loading_error_book_->show();
    }
    return;
  }
  ++error_book_page_;
  lb_loading_error_book_->hide();
  btn_create_error_book_->setEnabled(true);
  error_book_empty_page_->hide();
  // The first page may arrive before its tab is opened, so it is stored and
  // BuildFirstErrorBookPage decides. Later pages come from scrolling that tab and are laid out at
  // once.
  if (page == 1) {
    first_page_items_ = std::move(items);
    first_page_arrived_ = true;
    BuildFirstErrorBookPage();
  } else {
    AddErrorBookTiles(items);
  }
}

void StuItemDetailFormEx::SlotLoadNextErrorBookPage(int value) {
  // The flag test matters because the bar can leave the end and come back while a reply is still
  // on its way.
  if (value != scroll_area_error_book_->verticalScrollBar()->maximum() || error_book_requesting_) {
    return;
  }
  lb_loading_error_book_->setText(QObject::tr("STU_ITEM_DETAIL_LB_LOADING_ERROR_BOOK_1"));
  lb_loading_error_book_->show();
  RequestErrorBookPage();
}

void StuItemDetailFormEx::SlotOpenEvaluateItemForm() { stacked_widget_->setCurrentIndex(0); }

void StuItemDetailFormEx::SlotOpenErrorBookItemForm() {
  // The page is switched on every click; the rest runs once per student, as ResetLists clears both
  // flags tested below.
  stacked_widget_->setCurrentIndex(1);
  if (error_book_tab_opened_ || error_book_open_pending_) {
    return;
  }
  error_book_open_pending_ = true;
  loading_->raise();
  loading_->ShowLoading(true, 80, 80, 0);
  // If another student is loaded within the 50 ms, this ticket is out of date and
  // SlotAddCacheErrorBooks ignores it, so the new student's tab does not count as opened.
  const qulonglong ticket = ticket_;
  delayed_poster_(WeakOnGui(*this, [this, ticket] { emit SignalAddCacheItems(ticket); }),
                  kErrorBookOpenDelayUs);
}

// Marks the tab as opened and lays out the first page if it is there. If not, the loading mark
// goes away all the same and the reply does the layout.
void StuItemDetailFormEx::SlotAddCacheErrorBooks(qulonglong generation) {
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  error_book_open_pending_ = false;
  error_book_tab_opened_ = true;
  loading_->ShowLoading(false, 0, 0, 0);
  BuildFirstErrorBookPage();
}

// Called from both sides. With a reply after 30 ms the first call finds the tab unopened and
// returns, and the one at 50 ms builds; with a reply after 200 ms it is the other way round.
void StuItemDetailFormEx::BuildFirstErrorBookPage() {
  if (!error_book_tab_opened_ || !first_page_arrived_ || first_page_shown_) {
    return;
  }
  first_page_shown_ = true;
  AddErrorBookTiles(first_page_items_);
}

// A clock from SetClock comes first, then the server's time; a server time of 0 counts as unknown
// and the local clock is used.
int64_t StuItemDetailFormEx::NowSeconds() const {
  if (now_seconds_) {
    return now_seconds_();
  }
  const int64_t server = ServerTimeManager::GetInstance().GetServerTime(nullptr);
  return server != 0 ? server : TimeValue::Now().ToTimeT();
}

void StuItemDetailFormEx::AddErrorBookTiles(const ErrorSubjectItemVector& items) {
  // Built once per batch, so all its tiles are judged against the same moment, even across
  // midnight.
  const RecentNoteDays recent(NowSeconds());
  for (const ErrorSubjectItem& item : items) {
    auto* tile = new ErrorBookImageItem();
    tile->setCursor(Qt::PointingHandCursor);
    tile->picture_folder = error_book_cache_folder_;
    // Must come before the tile is added, since the flow layout places widgets in the order they
    // are added and the header belongs above its first tile.
    AddDateHeader(item.createTime);
    tile->SetErrorItem(item);
    error_book_layout_->addWidget(tile);
    tile->SetNewMarkVisible(recent.IsRecent(item.createTime));
  }
}

// Compares only with the header before it, so items must come grouped by day. Days A, A, B give
// header A, two tiles, a separator, header B and one tile; A, B, A would give three headers.
void StuItemDetailFormEx::AddDateHeader(int64_t time) {
  const QString date = NoteHeaderDate(time);
  if (date.toStdU16String() == last_date_header_) {
    return;
  }
  // Nothing stands above the first header of a student, so it gets no separator; ResetLists
  // empties the string for that.
  if (!last_date_header_.empty()) {
    auto* separator = new QLabel(error_book_contents_);
    separator->setObjectName("lb_seprator_dotted_2");
    separator->setFixedSize(400, 1);
    error_book_layout_->addWidget(separator);
  }
  last_date_header_ = date.toStdU16String();
  // The comparison uses NoteHeaderDate, while the text shown comes from NoteDateLabel;
  // last_date_header_ must keep the former, or each item would seem to start a new day wherever
  // the two differ.
  auto* header = new QLabel(NoteDateLabel(time), error_book_contents_);
  header->setTextFormat(Qt::PlainText);
  header->setFixedWidth(450);
  error_book_layout_->addWidget(header);
}
