// Gives the student page 10,000 students in ten replies of a thousand (the most
// a reply may hold), as its reply slot takes them, opens it and scrolls the list from the
// top to the bottom one screen at a time, each screen of the list laid out and painted; the
// reference is a plain QListView over the same rows (name, presence and a
// portrait placeholder). Prints per case the time to open, the time per screen
// (median, p99), the most row widgets alive, the resident memory the case adds in
// a fresh process of this program (--memory page|reference), and the ratios (goal:
// opening and each screen within 1.5x the reference). Checks once before timing
// that the list holds every student and shows the last one. --repeats R sets the
// rounds; --short is the quick run for CI (one round, no goals). Both cases build
// their rows from the same replies: reading them is part of opening either list.
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/list_run.h"
#include "bench/spread.h"
#include "foundation/literal_text.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "my_student/ui/student_list_entry.h"
#include "service/api_request.h"
#include "service/api_result.h"
#include "ui_kit/windowed_row_list.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStudents = 10000;
constexpr int kStudentsPerReply = 1000;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 640;
constexpr int kRowHeight = 70;

std::string BenchStudentName(int index) {
  const char* const family[] = {"林", "赵", "陈", "吴", "何", "张", "王", "李", "刘", "周"};
  return std::string(family[index % 10]) + "同学" + std::to_string(index + 1);
}

// One reply of the list, a thousand students from first on: the most a reply may hold.
ApiResult StudentsAnswer(int first) {
  ApiResult result;
  result.code = 0;
  result.parsed = true;
  Json::Value rows(Json::arrayValue);
  for (int i = first; i < std::min(first + kStudentsPerReply, kStudents); ++i) {
    Json::Value row(Json::objectValue);
    row["parent_id"] = std::to_string(2001 + i);
    row["parent_name"] = BenchStudentName(i);
    row["accid"] = "s_bench_" + std::to_string(i);
    row["parent_status"] = i % 4;
    row["read_card_info"] = i % 3 != 0;
    rows.append(row);
  }
  result.data = rows;
  return result;
}

using Run = ListRun;

Run PageRun(const std::vector<ApiResult>& answers) {
  Run run;
  const long before = StatusKib("VmRSS:");
  std::vector<std::pair<std::string, ApiResultCallback>> sent;
  SetApiRequestSender([&sent](const ApiRequest& request, const ApiResultCallback& callback) {
    sent.emplace_back(request.path, callback);
  });
  const Clock::time_point open = Clock::now();
  auto page = std::make_unique<MyStudentMainFormEx>();
  page->resize(kViewWidth, kViewHeight);
  page->show();
  page->ReloadStudentList();
  for (size_t reply = 0; reply < answers.size(); ++reply) {
    if (reply > 0) {
      page->RequestStudentList();
    }
    // Answering selects the first student, whose panel sends requests of its own.
    const auto requests = sent;
    sent.clear();
    for (const auto& request : requests) {
      if (request.first == "/v3/relation/s") {
        request.second(answers[reply]);
      }
    }
    // The page takes a reply on the GUI thread's queue, as it would from the network.
    QApplication::processEvents();
  }
  // Later pages and the panel's requests stay unanswered.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  page->repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  WindowedRowList* list = page->List();
  // Scrolling repaints the list, as the reference repaints its view.
  ScrollByScreens(list->viewport(), list->verticalScrollBar(), run,
                  [&] { return static_cast<int>(list->LiveEntries().size()); });
  for (const RowListEntry* entry : list->LiveEntries()) {
    run.last_shown =
        run.last_shown || static_cast<const StudentListEntry*>(entry)->student.parentId ==
                              std::to_string(2000 + kStudents);
  }
  run.last_shown = run.last_shown && list->EntryCount() == static_cast<size_t>(kStudents);
  run.memory_kib = StatusKib("VmRSS:") - before;
  SetApiRequestSender({});
  return run;
}

// The reference rows: name, presence and a portrait placeholder, read from the same
// replies the page reads.
Run ListViewRun(const std::vector<ApiResult>& answers) {
  Run run;
  const long before = StatusKib("VmRSS:");
  const Clock::time_point open = Clock::now();
  QPixmap portrait(40, 40);
  portrait.fill(Qt::lightGray);
  const QIcon placeholder(portrait);
  const QString presence[] = {GetLiteralText("stu_online"), GetLiteralText("stu_inclass"),
                              GetLiteralText("stu_online"), GetLiteralText("stu_offline")};
  auto model = std::make_unique<QStandardItemModel>();
  for (const ApiResult& answer : answers) {
    for (const Json::Value& row : answer.data) {
      auto* item =
          new QStandardItem(placeholder, QString::fromStdString(row["parent_name"].asString()) +
                                             "\n" + presence[row["parent_status"].asInt() & 3]);
      item->setSizeHint(QSize(272, kRowHeight));
      model->appendRow(item);
    }
  }
  QListView view;
  view.setModel(model.get());
  view.setUniformItemSizes(true);
  view.setIconSize(QSize(40, 40));
  view.resize(280, kViewHeight - 60);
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
  std::vector<ApiResult> answers;
  for (int first = 0; first < kStudents; first += kStudentsPerReply) {
    answers.push_back(StudentsAnswer(first));
  }

  if (memory_case != nullptr) {
    // A child of the memory measure: one case, its memory on standard output.
    const Run run = std::strcmp(memory_case, "page") == 0 ? PageRun(answers) : ListViewRun(answers);
    std::printf("memory %ld\n", run.memory_kib);
    return 0;
  }

  const Run check = PageRun(answers);
  if (!check.last_shown || check.screen_ms.empty()) {
    std::fprintf(stderr, "the page did not reach its last student (%d screens)\n",
                 static_cast<int>(check.screen_ms.size()));
    return 1;
  }
  std::vector<Run> page_runs;
  std::vector<Run> view_runs;
  std::vector<double> open_ratio;
  std::vector<double> screen_ratio;
  for (int round = 0; round < repeats; ++round) {
    page_runs.push_back(PageRun(answers));
    view_runs.push_back(ListViewRun(answers));
    open_ratio.push_back(page_runs.back().open_ms / view_runs.back().open_ms);
    screen_ratio.push_back(Percentile(page_runs.back().screen_ms, 50) /
                           Percentile(view_runs.back().screen_ms, 50));
  }
  std::printf("bench_student_list: %d students, %d x %d page\n", kStudents, kViewWidth,
              kViewHeight);
  PrintListRun("student page (windowed row list)", page_runs);
  if (!PrintFreshMemory("page", repeats)) {
    return 1;
  }
  PrintListRun("reference (QListView)", view_runs);
  if (!PrintFreshMemory("reference", repeats)) {
    return 1;
  }
  std::printf(quick ? "  ratios\n" : "  ratios (goal: at most 1.5x)\n");
  PrintSpread("open", SpreadOf(open_ratio), "x");
  PrintSpread("screen median", SpreadOf(screen_ratio), "x");
  return 0;
}
