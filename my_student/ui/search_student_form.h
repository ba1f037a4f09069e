#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "foundation/records/search_student_info.h"
#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QScrollBar;
class SearchEmptyWidget;
class SearchStuItem;

// Page 8 of the main window: the students the top bar's search found, ten at a
// time as cards, the next ten when the list is scrolled to its end. Each
// search drops the replies of the one before; the empty state shows only when
// a search's first page is empty.
class SearchStudentForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageSize = 10;

  explicit SearchStudentForm(QWidget* parent = nullptr);
  ~SearchStudentForm() override;

  void StartSearch(const QString& query);
  // Unless a request runs: the next page, from the number of cards shown.
  void RequestPage(const QString& query);

  int ShownCount() const { return shown_count_; }
  bool IsBusy() const { return busy_; }
  std::vector<SearchStuItem*> Cards() const;
  QLabel* QueryLabel() const { return lb_num_; }
  QLabel* RightLabel() const { return lb_right_; }
  SearchEmptyWidget* EmptyState() const { return empty_state_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }
  QScrollBar* ScrollBar() const;

signals:
  void SignalSetInfo(qulonglong ticket, std::vector<SearchStudentInfo> students);
  void SignalShowMsg(qulonglong ticket, std::u16string message);

public slots:
  void SlotSetInfo(qulonglong ticket, std::vector<SearchStudentInfo> students);
  void SlotScrollToEnd(int value);
  void SlotShowMsg(qulonglong ticket, std::u16string message);

private:
  void OnSearchResult(qulonglong ticket, int code, const std::u16string& message,
                      std::vector<SearchStudentInfo> students);
  void AddStudentItem(const SearchStudentInfo& student);
  static void ClearLayout(QLayout* layout);
  void ShowEmptyState(bool empty);

  int shown_count_ = 0;
  bool busy_ = false;
  RequestGeneration generation_;
  QString query_;
  SearchEmptyWidget* empty_state_ = nullptr;
  FlowLayout* card_layout_ = nullptr;
  QLabel* lb_num_ = nullptr;
  QLabel* lb_right_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
};
