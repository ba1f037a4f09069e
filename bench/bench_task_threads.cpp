// Closures posted to a task thread against the same work queued to a QThread's event
// loop with QMetaObject::invokeMethod; prints both rates and their ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"

namespace {

constexpr int kBatch = 10000;

// Posts a batch of counting closures and waits for the last one; tasks run in posting
// order, so the marker runs after all of them.
template <typename Post>
void RunBatches(benchmark::State& state, Post post) {
  int64_t counted = 0;
  for (auto _ : state) {
    std::promise<void> done;
    for (int i = 0; i < kBatch; ++i) {
      post([&counted] { ++counted; });
    }
    post([&done] { done.set_value(); });
    done.get_future().wait();
  }
  benchmark::DoNotOptimize(counted);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TaskThreadPost(benchmark::State& state) {
  BaseThreadManager manager;
  manager.StartThreads(1 << kThreadUiHelper);
  RunBatches(state, [](StdClosure closure) { PostTask(kThreadUiHelper, std::move(closure)); });
  manager.Stop();
}

void BM_TaskThreadPostDelayed(benchmark::State& state) {
  BaseThreadManager manager;
  manager.StartThreads(1 << kThreadUiHelper);
  RunBatches(state,
             [](StdClosure closure) { PostDelayedTask(kThreadUiHelper, std::move(closure), 1); });
  manager.Stop();
}

void BM_QtQueuedInvoke(benchmark::State& state) {
  QThread thread;
  QObject worker;
  worker.moveToThread(&thread);
  thread.start();
  RunBatches(state, [&worker](StdClosure closure) {
    QMetaObject::invokeMethod(&worker, std::move(closure), Qt::QueuedConnection);
  });
  thread.quit();
  thread.wait();
}

BENCHMARK(BM_TaskThreadPost)->UseRealTime();
BENCHMARK(BM_TaskThreadPostDelayed)->UseRealTime();
BENCHMARK(BM_QtQueuedInvoke)->UseRealTime();

// Shows the usual table and keeps each benchmark's rate for the summary.
class RateReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (run.run_type == Run::RT_Iteration && rate != run.counters.end()) {
        rates_[run.run_name.function_name] = rate->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The benchmark's rate, 0 when it did not run.
  double Rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found != rates_.end() ? found->second : 0;
  }

private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double qt = reporter.Rate("BM_QtQueuedInvoke");
  if (qt <= 0) {
    return 0;
  }
  for (const char* name : {"BM_TaskThreadPost", "BM_TaskThreadPostDelayed"}) {
    const double tasks = reporter.Rate(name);
    std::printf(
        "%s: %.0f tasks/s, Qt queued invoke: %.0f calls/s, ratio (task threads / Qt): %.2f\n", name,
        tasks, qt, tasks / qt);
  }
  return 0;
}
