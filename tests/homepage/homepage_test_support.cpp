/*
 * Prepares the task threads and meta types for home page tests and offers helpers that build
 * demand replies and drive time and queues by hand. The two constants do their work during static
 * initialisation; their values are not read.
 */
#include "tests/homepage/homepage_test_support.h"

#include <QCoreApplication>
#include <algorithm>

#include "foundation/task_thread_ids.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_set_up.h"
#include "tests/support/test_task_threads.h"

namespace {

const bool kHomepageThreads = StartTaskThreadsOnTestClock(
    TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadHeartbeat) | TaskThreadBit(kThreadUiHelper));
const bool kHomepageMetaTypes =
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { RegisterMetaTypes(); });

}  // namespace

Json::Value DemandRow(int id, const char* name) {
  Json::Value row(Json::objectValue);
  row["demandId"] = id;
  row["name"] = name;
  row["province"] = "浙江";
  row["grade"] = "初二";
  row["subject"] = "数学";
  row["teachDuration"] = "60分钟";
  row["comment"] = "函数图像总是看不懂";
  row["priceMin"] = 100;
  row["priceMax"] = 150.5;
  row["source"] = "pc";
  row["remainSeconds"] = 3600;
  row["pickedNum"] = 3;
  row["remainPicks"] = 17;
  return row;
}

ApiResult DemandReply(std::initializer_list<int> ids) {
  Json::Value rows(Json::arrayValue);
  for (const int id : ids) {
    rows.append(DemandRow(id));
  }
  return RequestRecorder::Success(rows);
}

void PumpHomepage() {
  // One round isn't enough when a task posts to a thread already flushed, or a GUI handler posts
  // back to a task thread; later rounds pick that work up.
  for (int round = 0; round < 3; ++round) {
    for (int thread : {kThreadApi, kThreadHeartbeat, kThreadUiHelper}) {
      FlushTaskThread(thread);
    }
    QCoreApplication::processEvents();
  }
}

void AdvanceHomepageClock(int64_t microseconds, int64_t step) {
  // The last step is shortened to fit: 2500000 in steps of 1000000 advances by 1000000, 1000000
  // and 500000. The step must be positive, or the loop never ends.
  for (int64_t done = 0; done < microseconds; done += step) {
    TaskThreadTestClock().Advance(std::min(step, microseconds - done));
    PumpHomepage();
  }
}
