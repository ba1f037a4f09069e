#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/error_subject_item.h"
#include "foundation/records/my_student_info.h"
#include "foundation/request_generation.h"
#include "my_student/student_call_records.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/hint_form_ex.h"

class ErrorBookItemFormEx;
class ErrorBookItemTimeFormEx;
class ErrorNoteBottomItemEx;
class ErrorNoteTopRightItemFormEx;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One student's error notes, ten a page under a header per day, the preview of
// the note on show, and two actions on the ticked notes (at most 20): an
// error-book courseware named by the teacher, or a tutoring call. Every
// ShowStudent starts a new generation: pages of an earlier student are dropped.
class ErrorNoteFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageSize = 10;
  static constexpr int kMaxTicked = 20;

  explicit ErrorNoteFormEx(QWidget* parent = nullptr);
  ~ErrorNoteFormEx() override;

  void ShowStudent(const MyStudentInfo& student);

  // Where tutoring calls go and what time it is; tests replace them.
  void SetCallStarter(StudentCallStarter starter) { call_starter_ = std::move(starter); }
  void SetClock(std::function<int64_t()> now_seconds) { now_seconds_ = std::move(now_seconds); }

  const MyStudentInfo& Student() const { return student_; }
  int PageNumber() const { return page_; }
  bool IsLoading() const { return loading_; }
  // Tiles and headers in list order.
  const std::vector<ErrorBookItemFormEx*>& Tiles() const { return tiles_; }
  const std::vector<ErrorBookItemTimeFormEx*>& Headers() const { return headers_; }
  ErrorBookItemFormEx* Highlighted() const { return highlighted_; }
  int TickedCount() const;
  ErrorNoteTopRightItemFormEx* Preview() const { return preview_; }
  ErrorNoteBottomItemEx* BottomBar() const { return bottom_bar_; }
  HintFormEx* NameWindow() const { return name_window_.data(); }
  QLabel* TitleLabel() const { return lb_title_name_; }
  QLabel* LoadingLabel() const { return lb_loading_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }

signals:
  void SignalAddErrorBook(qulonglong generation, ErrorSubjectItemVector items);
  void SignalHint(int code);
  void SignalTurnToErrorBookPage();

public slots:
  void SlotCreateErrorNote();
  void SlotStartCallErrorNote();

private slots:
  void SlotAddErrorBook(qulonglong generation, ErrorSubjectItemVector items);
  void SlotHint(int code);
  void SlotSetChecked(qint64 id);
  void SlotShowImg(qint64 id, QString title, std::u16string path, bool checked);
  void SlotSetSelectedItem(QString title, std::u16string path, bool checked);
  void SlotLoadNextPage(int value);
  void SlotSelectedItemsByTime(std::u16string date_text, bool checked);

private:
  void BuildForm();
  void ResetPaging();
  void ClearNotes();
  void RequestNextPage();
  void AddNotes(const ErrorSubjectItemVector& items, bool first_page);
  ErrorBookItemFormEx* AddTile(const ErrorSubjectItem& item, const QString& label);
  void ShowLimitMessage();
  void SyncHeader(const std::u16string& label);
  void UpdateBottomBar();
  ErrorBookItemFormEx* TileOf(int64_t id) const;
  std::vector<int64_t> TickedIds() const;
  void InsertErrorBook(const std::vector<int64_t>& ids, const std::u16string& name);
  void ShowMainLoading(bool show);
  int64_t NowSeconds() const;

  ErrorNoteTopRightItemFormEx* preview_ = nullptr;
  ErrorNoteBottomItemEx* bottom_bar_ = nullptr;
  MyStudentInfo student_;
  int page_ = 1;
  std::u16string last_date_text_;
  // A child of the main window, which may delete it first.
  QPointer<HintFormEx> name_window_;
  ErrorBookItemFormEx* highlighted_ = nullptr;
  std::u16string cache_folder_;
  bool loading_ = false;
  RequestGeneration generation_;
  RequestGeneration::Ticket ticket_ = 0;
  std::vector<ErrorBookItemFormEx*> tiles_;
  std::vector<ErrorBookItemTimeFormEx*> headers_;
  StudentCallStarter call_starter_;
  std::function<int64_t()> now_seconds_;

  QLabel* lb_title_name_ = nullptr;
  QLabel* lb_loading_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QVBoxLayout* error_book_item_layout_ = nullptr;
};
