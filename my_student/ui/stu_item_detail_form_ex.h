/*
 * Declares the panel for one student: its state, the hooks through which outside work leaves it,
 * and read access to its widgets. Both lists grow by the same route. A request captures ticket_,
 * the reply comes back through one of the panel's own signals with that number, and the slot
 * checks it against generation_ before it touches a widget. The page counters name the page to ask
 * for next, and scrolling to the end of a list asks for it.
 */
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/error_subject_item.h"
#include "foundation/records/evaluate_info.h"
#include "foundation/records/my_student_info.h"
#include "foundation/request_generation.h"
#include "my_student/student_call_records.h"
#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class FlowLayout;
class LoadingPage;
class MyStuEmptyFormEx;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One of the teacher's students in full: the profile header, the action
// buttons, the reminder cards and two paged lists, the lesson records and the
// error book. Every LoadStudent starts a new generation; list replies and
// delayed work of an earlier student are dropped.
class StuItemDetailFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // In microseconds, so 50 ms: time for the switched tab and its loading mark to be painted before
  // tile building occupies the GUI thread.
  static constexpr int kErrorBookOpenDelayUs = 50000;
  // Used for lesson records; the error book takes its size from error_book_page_size_.
  static constexpr int kRecordPageSize = 10;

  using CallStarter = StudentCallStarter;
  using ChatStarter = StudentChatStarter;
  using DelayedPoster = std::function<void(std::function<void()> closure, int64_t delay_us)>;

  explicit StuItemDetailFormEx(QWidget* parent = nullptr);
  ~StuItemDetailFormEx() override;

  // Copies the record, so later changes to the caller's object do not reach the panel. It sets
  // widgets and must run on the GUI thread.
  void LoadStudent(const MyStudentInfo& student);
  // Called when the remark button is clicked while a student is shown; with none set, the click
  // does nothing.
  void SetRemarkNameCallback(std::function<void()> callback);
  // Refers to the member itself, so the next LoadStudent changes what a kept reference shows.
  const MyStudentInfo& Student() const { return student_; }

  // Where calls, chats, delayed work and the current time go; tests replace them.
  void SetCallStarter(CallStarter starter) { call_starter_ = std::move(starter); }
  void SetChatStarter(ChatStarter starter) { chat_starter_ = std::move(starter); }
  void SetDelayedPoster(DelayedPoster poster) { delayed_poster_ = std::move(poster); }
  // The function returns seconds since the epoch. Passing an empty one goes back to server or
  // local time.
  void SetClock(std::function<int64_t()> now_seconds) { now_seconds_ = std::move(now_seconds); }

  // What the panel shows, for its owners' tests and the gallery.
  QLabel* NameLabel() const { return lb_big_name_; }
  QLabel* SexIcon() const { return lb_sex_icon_; }
  QLabel* ProvinceLabel() const { return lb_province_; }
  QLabel* RemarkLabel() const { return lb_remark_name_; }
  QLabel* GradeLabel() const { return lb_grade_; }
  QLabel* TermLabel() const { return lb_term_; }
  QLabel* BalanceLabel() const { return lb_exclusive_balance_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QFrame* RemindFrame() const { return fr_remind_; }
  QVBoxLayout* CardColumn() const { return card_column_; }
  QPushButton* CallButton() const { return btn_start_rts_; }
  QPushButton* MessageButton() const { return btn_send_msg_; }
  QPushButton* RemarkButton() const { return btn_remark_name_; }
  QPushButton* TrialButton() const { return btn_trailcourse_; }
  QPushButton* CreateErrorBookButton() const { return btn_create_error_book_; }
  QPushButton* RecordTab() const { return btn_record_; }
  QPushButton* ErrorBookTab() const { return btn_error_book_; }
  QStackedWidget* Tabs() const { return stacked_widget_; }
  QScrollArea* RecordScroll() const { return scroll_area_record_; }
  QScrollArea* ErrorBookScroll() const { return scroll_area_error_book_; }
  FlowLayout* ErrorBookLayout() const { return error_book_layout_; }
  QLabel* RecordLoadingLabel() const { return lb_loading_record_; }
  MyStuEmptyFormEx* RecordEmptyPage() const { return record_empty_page_; }
  MyStuEmptyFormEx* ErrorBookEmptyPage() const { return error_book_empty_page_; }
  const std::u16string& ErrorBookCacheFolder() const { return error_book_cache_folder_; }

signals:
  // The generation is the ticket held when the request was sent, not when its reply came.
  void SignalAddErrorBookItem(qulonglong generation, int code, std::u16string msg,
                              ErrorSubjectItemVector items);
  void SignalAddEvaluateItem(qulonglong generation, int code, std::u16string msg,
                             std::vector<EvaluateInfo> records);
  void SignalTurnToCreatePage(MyStudentInfo student);
  // Announces that the delay after opening the error-book tab is over. It carries no items; those
  // wait in first_page_items_.
  void SignalAddCacheItems(qulonglong generation);
  void SignalShowPopTrailGuide(MyStudentInfo student);
  // Emitted after the chat starter has run, for the message button and for a reminder card.
  void SignalSwitchPage();

public slots:
  void SlotStartRts();
  void SlotSendMsg();
  void SlotOpenEvaluateItemForm();
  void SlotOpenErrorBookItemForm();
  void SlotAddErrorBookItem(qulonglong generation, int code, std::u16string msg,
                            ErrorSubjectItemVector items);
  void SlotAddEvaluateItem(qulonglong generation, int code, std::u16string msg,
                           std::vector<EvaluateInfo> records);
  void SlotSetRemarkName(std::string usr_id, std::u16string remark);
  void SlotDoRemarkName();
  void SlotStarTrailCourse();
  void SlotCreateErrorBook();
  void SlotRemindErrorbook();

private slots:
  // The value is the scroll bar's position; any position but the maximum is ignored.
  void SlotLoadNextRecordPage(int value);
  void SlotLoadNextErrorBookPage(int value);
  void SlotAddCacheErrorBooks(qulonglong generation);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* BuildHeader();
  QWidget* BuildActionRow();
  QWidget* BuildTabArea();
  QWidget* BuildRecordPage();
  QWidget* BuildErrorBookPage();
  void FillHeader();
  bool ShowsStudent() const;
  void RebuildCards();
  void ResetLists();
  void BuildErrorBookCacheFolder();
  void ClearRecordRows();
  void ClearErrorBookTiles();
  void RequestRecordPage();
  void RequestErrorBookPage();
  void BuildFirstErrorBookPage();
  void AddErrorBookTiles(const ErrorSubjectItemVector& items);
  void AddDateHeader(int64_t time);
  int64_t NowSeconds() const;
  void HideMainLoading();

  // Default-constructed until the first LoadStudent; ShowsStudent tells whether it names a user.
  MyStudentInfo student_;
  RequestGeneration generation_;
  // The number of the current generation, kept so that later pages of the same student can be
  // requested without starting a new one.
  qulonglong ticket_ = 0;
  // Keeps repeated scrolls to the end from asking for one page twice while its reply is on the
  // way.
  bool error_book_requesting_ = false;
  // Moves on only after a page with items: after pages of 10, 10 and 3 it is 4, and an empty page
  // 4 leaves it at 4.
  int error_book_page_ = 1;
  int error_book_page_size_ = 10;
  // Survives from page to page, so a page that begins on the day the last one ended repeats no
  // header.
  std::u16string last_date_header_;
  int record_page_ = 1;
  std::u16string error_book_cache_folder_;
  std::function<void()> remark_name_callback_;
  // The first error-book page is laid out once both hold; set on the GUI thread.
  bool error_book_tab_opened_ = false;
  // Set by a first page that has items; an empty one shows the empty page instead.
  bool first_page_arrived_ = false;
  // Makes the layout of the first page happen once per student, whichever of the two conditions is
  // met last.
  bool first_page_shown_ = false;
  // True during the opening delay, so a second click on the tab posts no second closure.
  bool error_book_open_pending_ = false;
  // Holds the first page until the tab is opened.
  ErrorSubjectItemVector first_page_items_;
  CallStarter call_starter_;
  ChatStarter chat_starter_;
  DelayedPoster delayed_poster_;
  // Empty unless SetClock was called.
  std::function<int64_t()> now_seconds_;

  // The pointers below are set once during construction. Qt's parent tree owns the objects, so
  // nothing here is deleted by hand.
  CustomHeadFormEx* head_ = nullptr;
  QLabel* lb_big_name_ = nullptr;
  QLabel* lb_sex_icon_ = nullptr;
  QLabel* lb_province_ = nullptr;
  QLabel* lb_remark_name_ = nullptr;
  QPushButton* btn_remark_name_ = nullptr;
  QLabel* lb_grade_ = nullptr;
  QLabel* lb_term_ = nullptr;
  QLabel* lb_exclusive_balance_ = nullptr;
  QLabel* lb_price_ = nullptr;
  QPushButton* btn_start_rts_ = nullptr;
  QPushButton* btn_create_error_book_ = nullptr;
  QPushButton* btn_trailcourse_ = nullptr;
  QPushButton* btn_send_msg_ = nullptr;
  QFrame* fr_remind_ = nullptr;
  QVBoxLayout* card_column_ = nullptr;
  QPushButton* btn_record_ = nullptr;
  QPushButton* btn_error_book_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  QStackedWidget* stacked_widget_ = nullptr;
  QWidget* record_page_widget_ = nullptr;
  QScrollArea* scroll_area_record_ = nullptr;
  QScrollArea* scroll_area_error_book_ = nullptr;
  QWidget* error_book_contents_ = nullptr;
  QLabel* lb_loading_record_ = nullptr;
  QLabel* lb_loading_error_book_ = nullptr;
  MyStuEmptyFormEx* record_empty_page_ = nullptr;
  MyStuEmptyFormEx* error_book_empty_page_ = nullptr;
  LoadingPage* loading_ = nullptr;
  FlowLayout* record_layout_ = nullptr;
  FlowLayout* error_book_layout_ = nullptr;
};
