#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/records/bill_detail_info.h"
#include "ui_kit/row_factory.h"

class BasicBillInfoFormEx;
class BillBanner;
class BillListEntry;
class ExclusiveBillWidget;
class QLabel;
class QPushButton;
class UComboBox;
class WindowedRowList;

// The bill page: banner, the two balances, total income with the year and
// month filter, and the bills under their month bars. Recent mode shows the
// latest bills, 30 and then 20 more at each scroll to the end; month mode the
// chosen month's. Only the answer to the newest bill request is taken, and
// only it ends the busy state.
class BillMainFormEx : public QWidget, public RowFactory {
  Q_OBJECT

public:
  static constexpr int kFirstPageSize = 30;
  static constexpr int kFirstYear = 2015;
  static constexpr int kBlankHeight = 300;
  static constexpr int kBottomHeight = 30;

  explicit BillMainFormEx(QWidget* parent = nullptr);
  ~BillMainFormEx() override;

  // Resets the page and asks for balances, the first bills and the banner.
  void Reload();
  void SetBackgroundStyle(const QString& name);
  // Tests give the page their own clock (Unix seconds).
  void SetNowSeconds(std::function<int64_t()> now_seconds);

  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override;
  int RowKind(const RowListEntry& entry) const override;
  bool RefillRow(RowListEntry& entry, QWidget* row) override;

  BillBanner* Banner() const { return banner_; }
  BasicBillInfoFormEx* BasicPanel() const { return basic_bill_info_; }
  ExclusiveBillWidget* ExclusivePanel() const { return exclusive_bill_; }
  WindowedRowList* List() const { return list_; }
  UComboBox* YearCombo() const { return year_combo_; }
  UComboBox* MonthCombo() const { return month_combo_; }
  QPushButton* SelectButton() const { return btn_select_; }
  QLabel* HistoryIncomeLabel() const { return lb_history_income_; }
  bool IsBusy() const { return busy_; }
  int Offset() const { return offset_; }
  bool IsMonthMode() const { return month_mode_; }
  const QString& BottomText() const { return bottom_text_; }
  BillListEntry* ListEntryAt(size_t index) const;

public slots:
  void SlotShowTeaDetailBalance(int code, std::u16string msg, const BillDetailInfoVec& bills,
                                double total, const std::map<int64_t, double>& monthly,
                                uint64_t ticket);
  void SlotShowMoreBills(int value);
  void SlotYearIndexChanged(int index);
  void SlotMonthIndexChanged(int index);
  void SlotGetBillByMonth();

private:
  QWidget* BuildHeader();
  void BuildCombos(QWidget* parent);
  void ClearBills();
  void FillYearMonthCombos();
  void FillYears(int last_year);
  void FillMonths(int last_month);
  void CurrentYearMonth(int* year, int* month) const;
  void RequestBillsOfSelectedMonth();
  void LoadMoreBills();
  void AddBills(const BillDetailInfoVec& bills);
  void AddMonthBar(int64_t exec_time);
  void SetHistoryIncome(double total, const std::map<int64_t, double>& monthly);
  void SetBottomText(const QString& text);
  void ShowBlankPage(bool show);
  void ShowLoading(bool show);
  // The entry before the end text.
  size_t EndIndex() const;

  BillBanner* banner_ = nullptr;
  BasicBillInfoFormEx* basic_bill_info_ = nullptr;
  ExclusiveBillWidget* exclusive_bill_ = nullptr;
  WindowedRowList* list_ = nullptr;
  QWidget* contents_ = nullptr;
  QLabel* lb_history_income_ = nullptr;
  QPushButton* btn_select_ = nullptr;
  UComboBox* year_combo_ = nullptr;
  UComboBox* month_combo_ = nullptr;
  BillListEntry* bottom_ = nullptr;
  BillListEntry* blank_ = nullptr;
  QString bottom_text_;

  int limit_ = 20;
  bool busy_ = false;
  int offset_ = 0;
  bool month_mode_ = false;
  bool load_more_ = false;
  int64_t now_seconds_ = 0;
  bool year_changing_ = false;
  bool month_changing_ = false;
  uint64_t ticket_ = 0;
  std::function<int64_t()> clock_;
};
