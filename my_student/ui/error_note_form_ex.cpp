/*
 * Pages a student's error notes into a scrolling list and keeps tiles, day headers, preview and
 * action bar in step. ShowStudent starts over at page 1, and scrolling to the end asks for the
 * next page; a reply is taken only while its ticket is current. The date label joins headers to
 * tiles. Ticks live in the tiles, so counts, header ticks and the ids sent are read from them
 * afresh, with kMaxTicked as the limit. The ticked notes go into a named courseware or into a
 * call.
 */
#include "my_student/ui/error_note_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/api/api_my_student.h"
#include "my_student/student_picture_fetch.h"
#include "my_student/ui/error_book_item_form_ex.h"
#include "my_student/ui/error_book_item_time_form_ex.h"
#include "my_student/ui/error_note_bottom_item_ex.h"
#include "my_student/ui/error_note_dates.h"
#include "my_student/ui/error_note_top_right_item_form_ex.h"
#include "service/server_time_manager.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/hint_form_ex.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

ErrorNoteFormEx::ErrorNoteFormEx(QWidget* parent)
    : QWidget(parent), call_starter_(DefaultStudentCallStarter()) {
  // A queued signal can carry these types only once they are registered with Qt's meta-type
  // system.
  qRegisterMetaType<ErrorSubjectItemVector>("ErrorSubjectItemVector");
  qRegisterMetaType<std::u16string>("std::u16string");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // Has to run first: ResetPaging and the connections below use the widgets it creates.
  BuildForm();
  ResetPaging();
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ErrorNoteFormEx::SlotLoadNextPage);
  connect(bottom_bar_, &ErrorNoteBottomItemEx::SignalCreateErrorNote, this,
          &ErrorNoteFormEx::SlotCreateErrorNote);
  connect(bottom_bar_, &ErrorNoteBottomItemEx::SignalStartCallErrorNote, this,
          &ErrorNoteFormEx::SlotStartCallErrorNote);
  connect(this, &ErrorNoteFormEx::SignalAddErrorBook, this, &ErrorNoteFormEx::SlotAddErrorBook);
  connect(this, &ErrorNoteFormEx::SignalHint, this, &ErrorNoteFormEx::SlotHint);
  connect(preview_, &ErrorNoteTopRightItemFormEx::SignalSetCheckedItem, this,
          &ErrorNoteFormEx::SlotSetChecked);
}

ErrorNoteFormEx::~ErrorNoteFormEx() {
  // Makes replies still on their way stale. The name window is a child of the main window and not
  // of this form, so it would outlive the form if it were not deleted here.
  generation_.Drop();
  delete name_window_.data();
}

void ErrorNoteFormEx::BuildForm() {
  setObjectName("wid_3");
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(15, 15, 15, 5);
  row->setSpacing(16);
  auto* frame = new QFrame(this);
  frame->setFixedWidth(190);
  frame->setObjectName("fr_1");
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), frame);
  auto* left = new QVBoxLayout(frame);
  left->setSpacing(0);
  left->setContentsMargins(0, 0, 0, 0);
  lb_title_name_ = MakeLabel("lb_text_4", frame, QSize(0, 40));
  lb_title_name_->setTextFormat(Qt::PlainText);
  lb_title_name_->setContentsMargins(10, 0, 0, 0);
  left->addWidget(lb_title_name_);
  left->addWidget(MakeLabel("lb_seprator_4", frame, QSize(0, 1)));
  scroll_area_ = new QScrollArea(frame);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setWidgetResizable(true);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->verticalScrollBar()->setObjectName("main_bar");
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  auto* notes = new QWidget();
  auto* notes_column = new QVBoxLayout(notes);
  notes_column->setContentsMargins(0, 5, 0, 5);
  notes_column->setSpacing(0);
  error_book_item_layout_ = new QVBoxLayout();
  error_book_item_layout_->setSpacing(6);
  notes_column->addLayout(error_book_item_layout_);
  // The stretch keeps a short list at the top and pushes the loading label to the bottom of the
  // area.
  notes_column->addStretch(1);
  lb_loading_ = MakeLabel("lb_text_4", notes, QSize(180, 0), QObject::tr("ERROR_NOTE_LB_LOADING"));
  lb_loading_->setAlignment(Qt::AlignCenter);
  notes_column->addWidget(lb_loading_, 0, Qt::AlignHCenter);
  scroll_area_->setWidget(notes);
  SetObjectNameAndRefresh(notes, "wid_4");
  left->addWidget(scroll_area_, 1);
  row->addWidget(frame);

  auto* right = new QVBoxLayout();
  right->setSpacing(10);
  preview_ = new ErrorNoteTopRightItemFormEx(this);
  right->addWidget(preview_, 1);
  bottom_bar_ = new ErrorNoteBottomItemEx(this);
  right->addWidget(bottom_bar_);
  row->addLayout(right, 1);

  name_window_ = new HintFormEx(HintFormEx::kWidth, HintFormEx::kHeight,
                                QObject::tr("ERROR_NOTE_HINT_FORM_TITLE_0_"), QString(), false,
                                {}, true, GetMainWindow());
  name_window_->close();
}

void ErrorNoteFormEx::ResetPaging() {
  // This starts no page request: the signal fires only if the value was above 0, and then the
  // maximum is above 0 too, so SlotLoadNextPage returns.
  scroll_area_->verticalScrollBar()->setValue(0);
  lb_loading_->hide();
  highlighted_ = nullptr;
  page_ = 1;
  // Without this, a new list beginning on the date the old one ended with would get no header for
  // its first day.
  last_date_text_.clear();
  loading_ = false;
}

void ErrorNoteFormEx::ShowStudent(const MyStudentInfo& student) {
  ShowMainLoading(true);
  student_ = student;
  // A page still on its way belongs to the previous student.
  generation_.Drop();
  // Clears loading_ as well; if it stayed set from the previous student's request, RequestNextPage
  // below would return without asking.
  ResetPaging();
  cache_folder_ = StudentErrorNoteFolder(student_.parentId);
  const std::u16string& name =
      student_.remarkName.empty() ? student_.parentName : student_.remarkName;
  // The name is shortened before the suffix is added, so a long name cannot cut the suffix off.
  lb_title_name_->setText(ElideTextToWidth(name, 0, 13, 120, false) +
                          QObject::tr("ERROR_NOTE_LB_TITLE_NAME_RIGHT"));
  ClearNotes();
  preview_->ClearImage();
  preview_->question_id = -1;
  RequestNextPage();
}

// deleteLater frees the widgets once control is back in the event loop, so the lists and
// highlighted_ are emptied now to leave no pointers to them here.
void ErrorNoteFormEx::ClearNotes() {
  for (ErrorBookItemFormEx* tile : tiles_) {
    error_book_item_layout_->removeWidget(tile);
    tile->deleteLater();
  }
  for (ErrorBookItemTimeFormEx* header : headers_) {
    error_book_item_layout_->removeWidget(header);
    header->deleteLater();
  }
  tiles_.clear();
  headers_.clear();
  highlighted_ = nullptr;
}

void ErrorNoteFormEx::RequestNextPage() {
  // One request at a time: page_ moves on only when a reply is taken, so a second request would
  // fetch the same page and add its notes twice.
  if (loading_) {
    return;
  }
  loading_ = true;
  ticket_ = generation_.Next();
  // The callback keeps its own copy, because ticket_ changes with the next request.
  const RequestGeneration::Ticket ticket = ticket_;
  ApiMyStudent::ApiGetStuErrorBook(
      page_, kPageSize, student_.parentId,
      WeakOnGui<ApiMyStudent::ErrorBookCallback>(*this, [this, ticket](
                                                            int code, const std::u16string& msg,
                                                            const ErrorSubjectItemVector& items) {
        if (code != 0) {
          LOG_LINE(LV_ERR, u"Get error book failed,code{0},msg{1}").AppendInt64(code).Append(msg);
        }
        // Sent after an error too, since SlotAddErrorBook is what clears loading_ and takes the
        // loading page down.
        emit SignalAddErrorBook(ticket, items);
      }));
}

void ErrorNoteFormEx::SlotAddErrorBook(qulonglong generation, ErrorSubjectItemVector items) {
  // A stale reply must not touch loading_, page_ or the loading page, which by now belong to a
  // newer request.
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  // Read before page_ is raised below, because AddNotes still needs the answer.
  const bool first_page = page_ == 1;
  loading_ = false;
  if (first_page) {
    ClearNotes();
  }
  if (first_page || !items.empty()) {
    lb_loading_->hide();
    // An empty reply leaves page_ alone: if page 3 is empty, the next scroll to the end asks for
    // page 3 again and picks up notes added since.
    if (!items.empty()) {
      ++page_;
    }
    AddNotes(items, first_page);
  } else {
    lb_loading_->setText(QObject::tr("ERROR_NOTE_LB_LOADING_0"));
    lb_loading_->show();
  }
  ShowMainLoading(false);
}

void ErrorNoteFormEx::AddNotes(const ErrorSubjectItemVector& items, bool first_page) {
  const RecentNoteDays recent(NowSeconds());
  for (size_t i = 0; i < items.size(); ++i) {
    const ErrorSubjectItem& item = items[i];
    const QString date = NoteHeaderDate(item.createTime);
    const QString label = NoteDateLabel(item.createTime);
    // last_date_text_ outlives the page, so a day running from page 1 into page 2 gets one header.
    // The notes have to come grouped by day: dates A, A, B give two headers, but A, B, A would
    // give three.
    if (date.toStdU16String() != last_date_text_) {
      last_date_text_ = date.toStdU16String();
      auto* header = new ErrorBookItemTimeFormEx(label.toStdU16String());
      connect(header, &ErrorBookItemTimeFormEx::SignalSelectedItemsByTime, this,
              &ErrorNoteFormEx::SlotSelectedItemsByTime);
      error_book_item_layout_->addWidget(header);
      headers_.push_back(header);
    }
    ErrorBookItemFormEx* tile = AddTile(item, label);
    // The first note is ticked and shown without a click. The tile is new and so unticked, which
    // makes the toggle tick it; AddTile has already connected the signal, so the selection reaches
    // the preview.
    if (i == 0 && first_page) {
      tile->SlotButtonImageClicked();
      tile->SlotSetSelected();
    }
    tile->SetNewMarkVisible(recent.IsRecent(item.createTime));
  }
  // The first note was ticked before the rest of its day was in the list.
  for (ErrorBookItemTimeFormEx* header : headers_) {
    // A later page may also add unticked notes to a day whose header was ticked, and the header
    // then loses its tick.
    SyncHeader(header->GetDateText());
  }
}

ErrorBookItemFormEx* ErrorNoteFormEx::AddTile(const ErrorSubjectItem& item, const QString& label) {
  auto* tile = new ErrorBookItemFormEx(label.toStdU16String());
  // The folder must be in place before SetErrorItem, which starts the download and falls back to
  // GetFilesDir() when it is empty.
  tile->picture_folder = cache_folder_;
  tile->question_id = item.id;
  tile->SetErrorItem(item);
  connect(tile, &ErrorBookItemFormEx::SignalSetSelectedItem, this,
          &ErrorNoteFormEx::SlotSetSelectedItem);
  error_book_item_layout_->addWidget(tile, 0, Qt::AlignHCenter);
  tiles_.push_back(tile);
  return tile;
}

int ErrorNoteFormEx::TickedCount() const {
  int count = 0;
  for (const ErrorBookItemFormEx* tile : tiles_) {
    count += tile->IsChecked() ? 1 : 0;
  }
  return count;
}

ErrorBookItemFormEx* ErrorNoteFormEx::TileOf(int64_t id) const {
  for (ErrorBookItemFormEx* tile : tiles_) {
    if (tile->GetId() == id) {
      return tile;
    }
  }
  return nullptr;
}

void ErrorNoteFormEx::ShowLimitMessage() {
  ShowMsgBox(GetLiteralTextW("checked_errorbook_count_out"), {}, GetLiteralTextW("tips"),
             GetLiteralTextW("confirm"), u"", false, false);
}

// One unticked tile is enough to untick the header: with two of three notes ticked it shows
// unticked. The header's SetChecked is silent, so this does not come back as a click on the day.
void ErrorNoteFormEx::SyncHeader(const std::u16string& label) {
  bool all = true;
  for (const ErrorBookItemFormEx* tile : tiles_) {
    if (tile->GetDateText() == label && !tile->IsChecked()) {
      all = false;
    }
  }
  for (ErrorBookItemTimeFormEx* header : headers_) {
    if (header->GetDateText() == label) {
      header->SetChecked(all);
    }
  }
}

void ErrorNoteFormEx::UpdateBottomBar() { bottom_bar_->SetButtonsEnabled(TickedCount() > 0); }

void ErrorNoteFormEx::SlotSelectedItemsByTime(std::u16string date_text, bool checked) {
  for (ErrorBookItemFormEx* tile : tiles_) {
    if (tile->GetDateText() == date_text) {
      // The whole day is unticked first, so the count below covers the other days alone and notes
      // already ticked here are not counted twice.
      tile->SetChecked(false);
      if (preview_->GetIndex() == tile->GetId()) {
        preview_->SlotSetSelectedStyle(false);
      }
    }
  }
  if (checked) {
    int count = TickedCount();
    // The message appears when the other days alone use up the limit; the loop below then stops
    // before its first tile.
    if (count >= kMaxTicked) {
      ShowLimitMessage();
      for (ErrorBookItemTimeFormEx* header : headers_) {
        if (header->GetDateText() == date_text) {
          header->SetChecked(false);
        }
      }
    }
    for (ErrorBookItemFormEx* tile : tiles_) {
      // Ticks in list order until the limit. With kMaxTicked - 2 notes ticked elsewhere and five
      // on this day, the first two get a tick and SyncHeader then unticks the header because three
      // are left without.
      if (count >= kMaxTicked) {
        break;
      }
      if (tile->GetDateText() == date_text) {
        tile->SetChecked(true);
        ++count;
        if (preview_->GetIndex() == tile->GetId()) {
          preview_->SlotSetSelectedStyle(true);
        }
      }
    }
  }
  UpdateBottomBar();
  SyncHeader(date_text);
}

// Carries the preview's tick over to the tile of the note it shows. If there is no such tile or
// the limit is reached, the preview is set back to unticked. Toggling the tile this way sends no
// selection signal, so the action bar and the header are updated here.
void ErrorNoteFormEx::SlotSetChecked(qint64 /*id*/) {
  ErrorBookItemFormEx* tile = TileOf(preview_->GetIndex());
  if (tile == nullptr) {
    preview_->SlotSetSelectedStyle(false);
    return;
  }
  if (tile->IsChecked()) {
    tile->SetChecked(false);
  } else if (TickedCount() < kMaxTicked) {
    tile->SlotSetChecked(tile->GetId());
  } else {
    ShowLimitMessage();
    preview_->SlotSetSelectedStyle(false);
  }
  UpdateBottomBar();
  SyncHeader(tile->GetDateText());
}

void ErrorNoteFormEx::SlotSetSelectedItem(QString title, std::u16string path, bool checked) {
  // sender() names the tile only when the slot runs through a signal; after a plain call it is
  // null and just the action bar is brought up to date.
  auto* tile = qobject_cast<ErrorBookItemFormEx*>(sender());
  if (tile == nullptr) {
    UpdateBottomBar();
    return;
  }
  // The tile has already ticked itself, so the count includes it: exactly kMaxTicked is allowed
  // and one more is taken back. SlotSetChecked tests before ticking and therefore uses less than.
  if (checked && TickedCount() > kMaxTicked) {
    ShowLimitMessage();
    tile->SetChecked(false);
  } else {
    if (highlighted_ != nullptr && highlighted_ != tile) {
      highlighted_->SetSelected(false);
    }
    tile->SetSelected(true);
    // Remembered so that the next selection can take the highlight off this tile; after a refused
    // tick both the highlight and the preview stay with the earlier note.
    highlighted_ = tile;
    preview_->question_id = tile->GetId();
    preview_->SlotShowImg(tile->GetId(), title, path, checked);
    SyncHeader(tile->GetDateText());
  }
  UpdateBottomBar();
}

void ErrorNoteFormEx::SlotShowImg(qint64 id, QString title, std::u16string path, bool checked) {
  preview_->SlotShowImg(id, title, path, checked);
}

void ErrorNoteFormEx::SlotLoadNextPage(int value) {
  // Only the very end of the list asks for more; if a page is already on its way, RequestNextPage
  // ignores the call.
  if (value != scroll_area_->verticalScrollBar()->maximum()) {
    return;
  }
  lb_loading_->setText(QObject::tr("ERROR_NOTE_LB_LOADING_1"));
  lb_loading_->show();
  RequestNextPage();
}

std::vector<int64_t> ErrorNoteFormEx::TickedIds() const {
  std::vector<int64_t> ids;
  for (const ErrorBookItemFormEx* tile : tiles_) {
    if (tile->IsChecked()) {
      ids.push_back(tile->GetErrorItem().id);
    }
  }
  return ids;
}

void ErrorNoteFormEx::SlotCreateErrorNote() {
  const std::vector<int64_t> ids = TickedIds();
  if (ids.empty()) {
    ShowTimedMsgBox(GetLiteralTextW("sel_courseware_error"), u"提示", 3);
    return;
  }
  if (name_window_ == nullptr) {
    return;
  }
  // The ids are copied now, so ticks changed while the name window is open do not alter what is
  // created.
  name_window_->SetTipFormCallback(
      ToWeakCallback([this, ids](int outcome, const std::u16string& name) {
        if (name_window_ != nullptr) {
          name_window_->close();
        }
        // An outcome other than 0 just closes the window and creates nothing.
        if (outcome == 0) {
          InsertErrorBook(ids, name);
        }
      }));
  // Centres the window by halving the space left over: widths of 1000 and 400 give an x of 300.
  if (QWidget* main_window = name_window_->parentWidget()) {
    name_window_->move((main_window->width() - name_window_->width()) / 2,
                       (main_window->height() - name_window_->height()) / 2);
  }
  name_window_->show();
  name_window_->raise();
}

void ErrorNoteFormEx::InsertErrorBook(const std::vector<int64_t>& ids, const std::u16string& name) {
  ApiMyStudent::ApiInsertErrorBook(
      student_.parentId, ids, UTF16ToUTF8(name),
      WeakOnGui<ApiMyStudent::PlainCallback>(
          *this, [this](int code, const std::u16string& /*msg*/) { emit SignalHint(code); }));
}

// Code 0 turns to the error book page; another code is logged and leaves this page and its ticks
// as they are. The timed message follows in both cases.
void ErrorNoteFormEx::SlotHint(int code) {
  QString message;
  if (code == 0) {
    message = QObject::tr("MY_STUDENT_ERRORBOOK_SUCCESS_MSGBOX");
    emit SignalTurnToErrorBookPage();
  } else {
    message = QObject::tr("MY_STUDENT_ERRORBOOK_FAIL_MSGBOX");
    LOG_LINE(LV_ERR, u"Create error note failed,code{0},msg{1}")
        .AppendInt64(code)
        .Append(message.toStdU16String());
  }
  ShowTimedMsgBox(message.toStdU16String(), u"提示", 3);
}

void ErrorNoteFormEx::SlotStartCallErrorNote() {
  One2OneCallInfo call = StudentCallRecord(student_, "pc_errorbook");
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (!tiles_[i]->IsChecked()) {
      continue;
    }
    const ErrorSubjectItem& note = tiles_[i]->GetErrorItem();
    CallErrorBookItem entry;
    // The index is the position among all loaded tiles, not among the ticked ones: ticking the
    // second and fourth tile gives 1 and 3.
    entry.index = static_cast<int32_t>(i);
    entry.itemId = note.id;
    // The text field carries the picture's address and the title field its local path, not the
    // note's name; whoever reads the entry has to expect that.
    entry.text = note.url;
    entry.title = UTF8ToUTF16(note.localPath);
    call.errorBookItems.push_back(entry);
  }
  call.launchIndex = 1;
  call_starter_(call);
}

void ErrorNoteFormEx::ShowMainLoading(bool show) {
  if (MainWindow* main_window = GetMainWindow()) {
    main_window->ShowLoadingPage(show);
  }
}

// A clock in now_seconds_ takes precedence, then the server's time. A server time of 0 counts as
// unknown and the local clock steps in, so the recent marks then follow the machine's own date.
int64_t ErrorNoteFormEx::NowSeconds() const {
  if (now_seconds_) {
    return now_seconds_();
  }
  const int64_t server = ServerTimeManager::GetInstance().GetServerTime(nullptr);
  return server != 0 ? server : TimeValue::Now().ToTimeT();
}
