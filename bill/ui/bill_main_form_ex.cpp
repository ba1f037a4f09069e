/*
 * Shows the balances, the month filter and the bill list, and keeps the list in step with
 * BillManager's answers. Reload starts the unfiltered list, the filter button starts a single
 * month, and reaching the end of the scroll bar asks for the next page. Each of them sets busy_
 * and stores a ticket, and SlotShowTeaDetailBalance accepts only the answer with that ticket. The
 * list holds entries rather than widgets: MakeRow and RefillRow build lines from them, so what a
 * line shows must be stored in its entry or in the form.
 */
#include "bill/ui/bill_main_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "bill/bill_manager.h"
#include "bill/month_key.h"
#include "bill/ui/basic_bill_info_form_ex.h"
#include "bill/ui/bill_banner.h"
#include "bill/ui/bill_item_form_ex.h"
#include "bill/ui/bill_list_entry.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/exclusive_bill_widget.h"
#include "bill/ui/month_bar.h"
#include "foundation/literal_text.h"
#include "foundation/sys_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"
#include "service/server_time_manager.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/u_combo_box.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/windowed_row_list.h"

namespace {

constexpr int kBillPageWidth = 830;

// Must read the date in the same local time as MakeMonthKeyOf; otherwise a bill close to midnight
// on the first of a month would fall outside the range of its own month.
TimeFields BillPageLocalFields(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return fields;
}

int64_t BillPageNowSeconds() {
  const int64_t server = ServerTimeManager::GetInstance().GetServerTime({});
  // A server time of 0 counts as unknown, and the local clock, reduced from milliseconds to
  // seconds, takes its place.
  return server != 0 ? server : static_cast<int64_t>(GetCurrentTimeMs() / 1000);
}

QLabel* BillHeadLabel(QWidget* parent, const QString& text) {
  QLabel* label = MakeLabel("lb_text_4", parent, QSize(), text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

BillMainFormEx::BillMainFormEx(QWidget* parent) : QWidget(parent), clock_(&BillPageNowSeconds) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 5, 0, 0);
  list_ = new WindowedRowList(this, this);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  list_->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  list_->verticalScrollBar()->setObjectName("main_bar");
  list_->SetLineSpacing(26, 0);
  // The balances and the filter span the page; only the bill lines are indented.
  list_->SetHeader(BuildHeader(), false);
  column->addWidget(list_);

  // These two entries stay at the end of the list for good: ClearBills stops at them, and bills
  // and month bars are inserted before them. The list owns the entries; the form keeps plain
  // pointers to change them later.
  auto blank = std::make_unique<BillListEntry>(BillListEntry::Kind::kBlank);
  blank->SetKnownHeight(0);
  blank_ = static_cast<BillListEntry*>(list_->Append(std::move(blank)));
  auto bottom = std::make_unique<BillListEntry>(BillListEntry::Kind::kBottom);
  bottom->SetKnownHeight(kBottomHeight);
  bottom_ = static_cast<BillListEntry*>(list_->Append(std::move(bottom)));

  // A child of the form but in no layout, so it floats over the list and takes no room when
  // hidden. It stays hidden until announcements arrive.
  banner_ = new BillBanner(this);
  banner_->setFixedWidth(kBillPageWidth);
  banner_->move(0, 0);
  banner_->hide();
  banner_->raise();

  connect(&BillManager::GetInstance(), &BillManager::SignalGetTeaDetailBalanceEnd, this,
          &BillMainFormEx::SlotShowTeaDetailBalance);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &BillMainFormEx::SlotShowMoreBills);
  connect(year_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &BillMainFormEx::SlotYearIndexChanged);
  connect(month_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &BillMainFormEx::SlotMonthIndexChanged);
  connect(btn_select_, &QPushButton::clicked, this, &BillMainFormEx::SlotGetBillByMonth);
  list_->LayOut(false);
}

BillMainFormEx::~BillMainFormEx() = default;

QWidget* BillMainFormEx::BuildHeader() {
  auto* header = new QWidget();
  contents_ = header;
  auto* column = new QVBoxLayout(header);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bills = new QHBoxLayout();
  bills->setSpacing(4);
  // Room above the panels for the banner that floats over the page's top.
  bills->setContentsMargins(10, 14 + BillBanner::kHeight, 16, 0);
  basic_bill_info_ = new BasicBillInfoFormEx(header);
  exclusive_bill_ = new ExclusiveBillWidget(header);
  bills->addWidget(basic_bill_info_);
  bills->addWidget(exclusive_bill_);
  bills->addStretch(1);
  column->addLayout(bills);

  auto* filter = new QHBoxLayout();
  filter->setContentsMargins(16, 9, 22, 0);
  lb_history_income_ =
      MakeLabel("lb_text_424", header, QSize(), QStringLiteral("历史总收入：--元"));
  lb_history_income_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  filter->addWidget(lb_history_income_);
  BuildCombos(header);
  auto* combos = new QHBoxLayout();
  combos->setSpacing(0);
  combos->addWidget(year_combo_);
  combos->addWidget(month_combo_);
  filter->addLayout(combos);
  btn_select_ = MakeButton("btn_16", header, QSize(68, 36), QStringLiteral("筛选"));
  filter->addWidget(btn_select_);
  column->addLayout(filter);

  auto* head = new QHBoxLayout();
  head->setSpacing(0);
  head->setContentsMargins(48, 21, 54, 15);
  // The stretch factors 7, 5, 8, 4 and 2 are repeated in BillItemFormEx::PlaceColumns; change both
  // together, or the headings no longer stand above their columns.
  head->addWidget(BillHeadLabel(header, QObject::tr("RECENT_BILL_LB_TITLE_TIME")), 7);
  head->addWidget(BillHeadLabel(header, QObject::tr("RECENT_BILL_LB_TITLE_MONEY")), 5);
  head->addWidget(BillHeadLabel(header, QObject::tr("RECENT_BILL_LB_TITLE_NAME")), 8);
  head->addWidget(BillHeadLabel(header, QObject::tr("RECENT_BILL_LB_TITLE_STATUS")), 4);
  head->addWidget(MakeLabel("lb_text_4", header), 2);
  column->addLayout(head);
  auto* line = new QHBoxLayout();
  line->setContentsMargins(16, 0, 22, 8);
  line->addWidget(MakeLabel("lb_seprator_4", header, QSize(0, 1)));
  column->addLayout(line);
  return header;
}

void BillMainFormEx::BuildCombos(QWidget* parent) {
  year_combo_ = new UComboBox(parent);
  month_combo_ = new UComboBox(parent);
  const struct {
    UComboBox* combo;
    const char* name;
    int width;
  } combos[] = {{year_combo_, "combo_bill_year", 90}, {month_combo_, "combo_bill_month", 74}};
  for (const auto& c : combos) {
    c.combo->SetNormalObjectName(c.name);
    c.combo->SetOpenObjectName(c.name);
    c.combo->ApplyNormalObjectName();
    c.combo->setFixedSize(c.width, 38);
    c.combo->SetPopupWidth(c.width);
    c.combo->SetPopupHeight(216);
    c.combo->SetPopupObjectNames("fr_bill_combo_list_bk", "list_bill_combo");
  }
}

// Takes effect with the next Reload, the only place that reads the clock.
void BillMainFormEx::SetNowSeconds(std::function<int64_t()> now_seconds) {
  clock_ = std::move(now_seconds);
}

void BillMainFormEx::SetBackgroundStyle(const QString& name) {
  SetObjectNameAndRefresh(list_->widget(), name);
}

BillListEntry* BillMainFormEx::ListEntryAt(size_t index) const {
  return static_cast<BillListEntry*>(list_->EntryAt(index));
}

// Index of the blank entry, and thus both the place to insert the next line and the number of
// bills and month bars. It relies on the two closing entries being present.
size_t BillMainFormEx::EndIndex() const { return list_->EntryCount() - 2; }

void BillMainFormEx::ShowLoading(bool show) {
  if (MainWindow* main = GetMainWindow()) {
    main->ShowLoadingPage(show);
  }
}

// May interrupt a running request: the new ticket makes the older answer stale. busy_ is set
// first, so that a scroll bar change caused by clearing the list cannot ask for another page.
void BillMainFormEx::Reload() {
  busy_ = true;
  ShowLoading(true);
  ClearBills();
  BillManager::GetInstance().GetTeaBalance();
  // The time is read once per reload, so the combo boxes and their later checks agree on the
  // current month even if it ends meanwhile.
  now_seconds_ = clock_();
  FillYearMonthCombos();
  month_mode_ = false;
  load_more_ = false;
  offset_ = 0;
  // Zeros in place of the two month keys ask for bills without a month range.
  ticket_ = BillManager::GetInstance().GetTeaDetailBalance(0, 0, 0, kFirstPageSize);
  banner_->Reload();
}

void BillMainFormEx::ClearBills() {
  while (list_->EntryCount() > 2) {
    list_->Remove(list_->EntryAt(0));
  }
  ShowBlankPage(false);
  SetBottomText(QString());
  list_->LayOut(false);
}

// The height goes to the entry and also to the row if one exists; a row made later takes it from
// the entry. Callers lay the list out afterwards.
void BillMainFormEx::ShowBlankPage(bool show) {
  list_->SetKnownHeight(blank_, show ? kBlankHeight : 0);
  if (QWidget* row = blank_->Row()) {
    row->setFixedHeight(show ? kBlankHeight : 0);
  }
}

void BillMainFormEx::SetBottomText(const QString& text) {
  // Kept in the form as well, because the label may not exist yet and MakeRow then needs the text.
  bottom_text_ = text;
  if (auto* label = qobject_cast<QLabel*>(bottom_->Row())) {
    label->setText(text);
  }
}

void BillMainFormEx::CurrentYearMonth(int* year, int* month) const {
  const TimeFields now = BillPageLocalFields(now_seconds_);
  *year = now.year;
  *month = now.month;
}

// Clearing and filling emit currentIndexChanged, so the caller must have one of the changing flags
// set. The year itself is stored as item data, which is what the request reads instead of the
// displayed text.
void BillMainFormEx::FillYears(int last_year) {
  year_combo_->clear();
  for (int year = kFirstYear; year <= last_year; ++year) {
    year_combo_->AddItem(QString::number(year) + GetLiteralText("year"), Qt::AlignCenter);
    year_combo_->setItemData(year_combo_->count() - 1, year);
  }
}

void BillMainFormEx::FillMonths(int last_month) {
  month_combo_->clear();
  for (int month = 1; month <= last_month; ++month) {
    month_combo_->AddItem(QString::number(month) + GetLiteralText("month"), Qt::AlignCenter);
    month_combo_->setItemData(month_combo_->count() - 1, month);
  }
}

void BillMainFormEx::FillYearMonthCombos() {
  if (now_seconds_ == 0) {
    return;
  }
  // Both flags are held until the selection is complete; otherwise the index slots would refill
  // the boxes while they are being filled.
  year_changing_ = true;
  month_changing_ = true;
  int year = 0;
  int month = 0;
  CurrentYearMonth(&year, &month);
  FillYears(year);
  FillMonths(month);
  // Years start at kFirstYear and months at 1, so these indexes select the current month.
  year_combo_->setCurrentIndex(year - kFirstYear);
  month_combo_->setCurrentIndex(month - 1);
  year_changing_ = false;
  month_changing_ = false;
}

// Keeps future months out of reach: a past year offers all twelve, the current one only the months
// up to now. In June, choosing last year extends the list from 6 to 12, and returning to this year
// cuts it to 6 again. The selected month is put back after a refill if it still exists.
void BillMainFormEx::SlotYearIndexChanged(int index) {
  if (index == -1 || year_changing_ || month_changing_) {
    return;
  }
  year_changing_ = true;
  const int month_index = month_combo_->currentIndex();
  int year = 0;
  int month = 0;
  CurrentYearMonth(&year, &month);
  bool refilled = false;
  if (index < year - kFirstYear && month_combo_->count() < 12) {
    FillMonths(12);
    refilled = true;
  } else if (index >= year - kFirstYear && month_combo_->count() >= month) {
    FillMonths(month);
    refilled = true;
  }
  if (refilled && month_index < month_combo_->count()) {
    month_combo_->setCurrentIndex(month_index);
  }
  year_changing_ = false;
}

// The counterpart for months: a month that has not come yet this year takes the current year off
// the list, and an earlier one brings it back. In June, October can be chosen only with a past
// year, and while it is selected the years end at the last one.
void BillMainFormEx::SlotMonthIndexChanged(int index) {
  if (index == -1 || year_changing_ || month_changing_) {
    return;
  }
  month_changing_ = true;
  const int year_index = year_combo_->currentIndex();
  int year = 0;
  int month = 0;
  CurrentYearMonth(&year, &month);
  const int with_current = year - kFirstYear + 1;
  bool refilled = false;
  // The index counts from 0 and the month from 1, so in June (6) index 6 is July, the first month
  // still to come.
  if (index >= month && year_combo_->count() >= with_current) {
    FillYears(year - 1);
    refilled = true;
  } else if (index < month && year_combo_->count() < with_current) {
    FillYears(year);
    refilled = true;
  }
  if (refilled && year_index < year_combo_->count()) {
    year_combo_->setCurrentIndex(year_index);
  }
  month_changing_ = false;
}

// Asks for the range from the first day of the month to the first day of the next. For December
// 2023 the second key is that of January 2024. Used for the first page and for the following ones,
// which differ in offset_.
void BillMainFormEx::RequestBillsOfSelectedMonth() {
  const int year = year_combo_->currentData().toInt();
  const int month = month_combo_->currentData().toInt();
  ticket_ = BillManager::GetInstance().GetTeaDetailBalance(
      MakeMonthKeyOf(year, month), NextMonthKeyOf(year, month), offset_, limit_);
}

void BillMainFormEx::SlotGetBillByMonth() {
  if (busy_) {
    return;
  }
  busy_ = true;
  ClearBills();
  ShowLoading(true);
  month_mode_ = true;
  load_more_ = false;
  offset_ = 0;
  RequestBillsOfSelectedMonth();
}

void BillMainFormEx::SlotShowMoreBills(int value) {
  // A list too short to scroll has a maximum of 0, so value 0 must not count as reaching the end.
  // Changes made while the list is holding its view are ignored too.
  if (value != 0 && value == list_->verticalScrollBar()->maximum() && !list_->IsHoldingView()) {
    LoadMoreBills();
  }
}

void BillMainFormEx::LoadMoreBills() {
  if (busy_) {
    return;
  }
  busy_ = true;
  ShowLoading(true);
  // Tells the answer's handler that an empty page means the end of the list, which then gets its
  // closing text.
  load_more_ = true;
  if (month_mode_) {
    RequestBillsOfSelectedMonth();
  } else {
    ticket_ = BillManager::GetInstance().GetTeaDetailBalance(0, 0, offset_, limit_);
  }
}

void BillMainFormEx::SlotShowTeaDetailBalance(int code, std::u16string msg,
                                              const BillDetailInfoVec& bills, double total,
                                              const std::map<int64_t, double>& monthly,
                                              uint64_t ticket) {
  // A reload or another month made this answer stale; only the newest one ends busy.
  if (ticket != ticket_) {
    return;
  }
  busy_ = false;
  // A first page starts at the top; later pages keep the lines in view where they are.
  const bool first_page = list_->EntryCount() == 2;
  // A failure leaves the lines and offset_ as they are, so a later attempt to load more asks for
  // the same page again.
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
  } else if (bills.empty() && first_page) {
    SetBottomText(QString());
    ShowBlankPage(true);
  } else {
    SetBottomText(QString());
    ShowBlankPage(false);
    if (bills.empty() && load_more_) {
      SetBottomText(month_mode_ ? GetLiteralText("stop_pulling_its_over")
                                : GetLiteralText("list_only_shows_bills_last"));
    }
    if (!bills.empty()) {
      // Advances by the number of bills received, not by the page size: after pages of 20 and 15
      // the next request starts at 35.
      offset_ += static_cast<int>(bills.size());
      AddBills(bills);
      // Comes after AddBills, so that the month bars just added get their income as well.
      SetHistoryIncome(total, monthly);
    }
  }
  list_->LayOut(!first_page);
  ShowLoading(false);
}

// Adds a month bar wherever the month changes, continuing from the last bar of the previous page
// so that a month split over two pages gets only one. Bills are compared with the latest bar
// alone, so they have to arrive grouped by month; a month that came back later would get a second
// bar.
void BillMainFormEx::AddBills(const BillDetailInfoVec& bills) {
  int64_t start = 0;
  int64_t end = 0;
  for (size_t i = EndIndex(); i > 0; --i) {
    const BillListEntry* entry = ListEntryAt(i - 1);
    if (entry->GetKind() == BillListEntry::Kind::kMonthBar) {
      start = MakeMonthKeyOf(entry->year, entry->month);
      end = NextMonthKeyOf(entry->year, entry->month);
      break;
    }
  }
  for (const BillDetailInfo& bill : bills) {
    // The end is exclusive: under a June bar, a bill of 30 June 23:59 stays and one of 31 May
    // 23:59 opens a new bar. Without any bar both limits are 0, so the first bill always adds one.
    if (bill.execTime < start || bill.execTime >= end) {
      AddMonthBar(bill.execTime);
      const TimeFields fields = BillPageLocalFields(bill.execTime);
      start = MakeMonthKeyOf(fields.year, fields.month);
      end = NextMonthKeyOf(fields.year, fields.month);
    }
    auto entry = std::make_unique<BillListEntry>(BillListEntry::Kind::kBill);
    entry->bill = bill;
    entry->SetKnownHeight(BillItemFormEx::kHeight);
    list_->Insert(EndIndex(), std::move(entry));
  }
}

void BillMainFormEx::AddMonthBar(int64_t exec_time) {
  const TimeFields fields = BillPageLocalFields(exec_time);
  auto entry = std::make_unique<BillListEntry>(BillListEntry::Kind::kMonthBar);
  entry->year = fields.year;
  entry->month = fields.month;
  entry->SetKnownHeight(MonthBar::kHeight);
  list_->Insert(EndIndex(), std::move(entry));
}

void BillMainFormEx::SetHistoryIncome(double total, const std::map<int64_t, double>& monthly) {
  lb_history_income_->setText(GetLiteralText("total_historical_income") +
                              BillTexts::Fixed(total, 2) + GetLiteralText("element"));
  // Goes over all bars, not just the new ones, because each answer may name more months. A month
  // missing from the map keeps the income it had.
  for (size_t i = 0; i < EndIndex(); ++i) {
    BillListEntry* entry = ListEntryAt(i);
    if (entry->GetKind() != BillListEntry::Kind::kMonthBar) {
      continue;
    }
    const auto found = monthly.find(MakeMonthKeyOf(entry->year, entry->month));
    if (found == monthly.end()) {
      continue;
    }
    entry->hasIncome = true;
    entry->income = found->second;
    // The entry keeps the income for rows made later; a row that already exists is updated
    // directly.
    if (auto* bar = qobject_cast<MonthBar*>(entry->Row())) {
      bar->SetIncome(entry->income);
    }
  }
}

int BillMainFormEx::RowKind(const RowListEntry& base) const {
  // Bills are nearly every line of a long list; the rest are made anew.
  return static_cast<const BillListEntry&>(base).GetKind() == BillListEntry::Kind::kBill ? 0 : -1;
}

bool BillMainFormEx::RefillRow(RowListEntry& base, QWidget* row) {
  // The cast relies on RowKind, which returns a kind other than -1 for bills only.
  static_cast<BillItemFormEx*>(row)->SetBillItemInfo(static_cast<BillListEntry&>(base).bill);
  return true;
}

// Builds a line entirely from stored state, since it may be made long after the answer arrived:
// the income from the entry, the closing text from bottom_text_.
QWidget* BillMainFormEx::MakeRow(RowListEntry& base, QWidget* parent) {
  auto& entry = static_cast<BillListEntry&>(base);
  switch (entry.GetKind()) {
    case BillListEntry::Kind::kMonthBar: {
      auto* bar = new MonthBar(parent);
      bar->SetYearMonth(entry.year, entry.month);
      if (entry.hasIncome) {
        bar->SetIncome(entry.income);
      }
      return bar;
    }
    case BillListEntry::Kind::kBill: {
      auto* item = new BillItemFormEx(parent);
      item->setFixedWidth(MonthBar::kWidth);
      item->SetBillItemInfo(entry.bill);
      return item;
    }
    case BillListEntry::Kind::kBlank: {
      auto* blank = new CommonBlankPage(GetLiteralTextW("no_bill"), u"", parent);
      // Uses the entry's present height, which ShowBlankPage sets to 0 while there is nothing to
      // announce.
      blank->setFixedSize(MonthBar::kWidth, entry.Height());
      return blank;
    }
    case BillListEntry::Kind::kBottom: {
      QLabel* label =
          MakeLabel("lb_text_305", parent, QSize(MonthBar::kWidth, kBottomHeight), bottom_text_);
      label->setAlignment(Qt::AlignCenter);
      return label;
    }
  }
  return nullptr;
}
