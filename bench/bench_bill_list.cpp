// Feeds the bill page 10,000 bills under about 100 month bars in one answer,
// opens it and scrolls it from the top to the bottom one screen at a time, each
// screen laid out and painted; the reference is a plain QTableView over the
// same rows (time, amount, name, status, and a line per month). Prints per case
// the time to open, the time per screen (median, p99), the most row widgets
// alive, the resident memory the case adds in a fresh process of this program
// (--memory page|reference), and the ratios (goal: opening and each screen within
// 1.5x the reference). Checks once before timing that the page holds every bill
// and shows the last one at the bottom. --repeats R sets the rounds; --short is the
// quick run for CI (one round, no goals).
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/list_run.h"
#include "bench/spread.h"
#include "bill/ui/bill_item_form_ex.h"
#include "bill/ui/bill_list_entry.h"
#include "bill/ui/bill_main_form_ex.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/month_bar.h"
#include "service/api_request.h"
#include "service/api_result.h"
#include "ui_kit/windowed_row_list.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBills = 10000;
// 100 bills a month: about 100 month bars.
constexpr int kBillsPerMonth = 100;
constexpr int kViewWidth = 830;
constexpr int kViewHeight = 700;
// 2026-03-15 12:00 +08:00.
constexpr int64_t kNow = 1773547200;

struct BenchBill {
  int64_t time;
  double amount;
  const char* name;
  const char* status;
};

std::vector<BenchBill> MakeBills() {
  const char* const names[] = {"林小雨-初二数学", "高一物理班课-第3讲", "银行卡-提现"};
  const char* const statuses[] = {"待结算", "已到账", "已退款", "处理中"};
  std::vector<BenchBill> bills;
  for (int i = 0; i < kBills; ++i) {
    // 7.3 hours apart: a hundred bills fill about a month.
    bills.push_back({kNow - int64_t{i} * 26280, i % 3 == 2 ? -500.0 : 100.5 + i % 50, names[i % 3],
                     statuses[i % 4]});
  }
  return bills;
}

ApiResult BillsAnswer(const std::vector<BenchBill>& bills) {
  ApiResult result;
  result.code = 0;
  result.parsed = true;
  Json::Value rows(Json::arrayValue);
  for (size_t i = 0; i < bills.size(); ++i) {
    Json::Value row(Json::objectValue);
    row["recordId"] = Json::Int64(4294967296LL + static_cast<int64_t>(i));
    row["execTime"] = Json::Int64(bills[i].time);
    row["amount"] = bills[i].amount;
    row["title"] = bills[i].name;
    row["statusDesc"] = bills[i].status;
    row["statusCode"] = static_cast<int>(i % 4);
    row["courseType"] = i % 3 == 1 ? "class-course" : "online-course";
    rows.append(row);
  }
  result.data["record"] = rows;
  result.data["courseTotalIncome"] = 100000000;
  return result;
}

using Run = ListRun;

Run PageRun(const ApiResult& answer) {
  Run run;
  const long before = StatusKib("VmRSS:");
  std::vector<std::pair<std::string, ApiResultCallback>> sent;
  SetApiRequestSender([&sent](const ApiRequest& request, const ApiResultCallback& callback) {
    sent.emplace_back(request.path, callback);
  });
  const Clock::time_point open = Clock::now();
  auto page = std::make_unique<BillMainFormEx>();
  page->SetNowSeconds([] { return kNow; });
  page->resize(kViewWidth, kViewHeight);
  page->show();
  page->Reload();
  for (const auto& request : sent) {
    if (request.first == "/trade/v1/teacher/bills") {
      request.second(answer);
    }
  }
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  page->repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  WindowedRowList* list = page->List();
  ScrollByScreens(page.get(), list->verticalScrollBar(), run,
                  [&] { return static_cast<int>(list->LiveEntries().size()); });
  for (const RowListEntry* entry : list->LiveEntries()) {
    const auto* bill = static_cast<const BillListEntry*>(entry);
    run.last_shown = run.last_shown || (bill->GetKind() == BillListEntry::Kind::kBill &&
                                        bill->bill.recordId == 4294967296LL + kBills - 1);
  }
  run.memory_kib = StatusKib("VmRSS:") - before;
  SetApiRequestSender({});
  return run;
}

Run TableRun(const std::vector<BenchBill>& bills) {
  Run run;
  const long before = StatusKib("VmRSS:");
  const Clock::time_point open = Clock::now();
  auto model = std::make_unique<QStandardItemModel>(0, 4);
  int64_t month_end = 0;
  for (const BenchBill& bill : bills) {
    if (bill.time < month_end - 30 * 86400 || month_end == 0) {
      month_end = bill.time;
      model->appendRow({new QStandardItem(BillTexts::LocalMinuteText(bill.time).left(7))});
    }
    model->appendRow({new QStandardItem(BillTexts::LocalMinuteText(bill.time)),
                      new QStandardItem(BillTexts::SignedYuan(bill.amount)),
                      new QStandardItem(QString::fromUtf8(bill.name)),
                      new QStandardItem(QString::fromUtf8(bill.status))});
  }
  QTableView view;
  view.setModel(model.get());
  view.verticalHeader()->setDefaultSectionSize(49);
  view.verticalHeader()->hide();
  view.resize(kViewWidth, kViewHeight);
  view.show();
  view.repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  ScrollByScreens(&view, view.verticalScrollBar(), run, [] { return 0; });
  run.last_shown = true;
  run.memory_kib = StatusKib("VmRSS:") - before;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = ShortRun(argc, argv);
  const int repeats = quick ? 1 : Option(argc, argv, "--repeats", 3);
  const char* memory_case = OptionText(argc, argv, "--memory");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const std::vector<BenchBill> bills = MakeBills();
  const ApiResult answer = BillsAnswer(bills);

  if (memory_case != nullptr) {
    // A child of the memory measure: one case, its memory on standard output.
    const Run run = std::strcmp(memory_case, "page") == 0 ? PageRun(answer) : TableRun(bills);
    std::printf("memory %ld\n", run.memory_kib);
    return 0;
  }

  const Run check = PageRun(answer);
  if (!check.last_shown || check.screen_ms.empty()) {
    std::fprintf(stderr, "the page did not reach its last bill\n");
    return 1;
  }
  std::vector<Run> page_runs;
  std::vector<Run> table_runs;
  std::vector<double> open_ratio;
  std::vector<double> screen_ratio;
  for (int round = 0; round < repeats; ++round) {
    page_runs.push_back(PageRun(answer));
    table_runs.push_back(TableRun(bills));
    open_ratio.push_back(page_runs.back().open_ms / table_runs.back().open_ms);
    screen_ratio.push_back(Percentile(page_runs.back().screen_ms, 50) /
                           Percentile(table_runs.back().screen_ms, 50));
  }
  std::printf("bench_bill_list: %d bills, about %d month bars, %d x %d view\n", kBills,
              kBills / kBillsPerMonth, kViewWidth, kViewHeight);
  PrintListRun("bill page (windowed row list)", page_runs);
  if (!PrintFreshMemory("page", repeats)) {
    return 1;
  }
  PrintListRun("reference (QTableView)", table_runs);
  if (!PrintFreshMemory("reference", repeats)) {
    return 1;
  }
  std::printf(quick ? "  ratios\n" : "  ratios (goal: at most 1.5x)\n");
  PrintSpread("open", SpreadOf(open_ratio), "x");
  PrintSpread("screen median", SpreadOf(screen_ratio), "x");
  return 0;
}
