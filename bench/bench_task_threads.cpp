// Closures posted to a task thread against the same closures queued to a QThread, in
// rounds that alternate between the contenders so that both see the same machine load.
// Qt picks its event dispatcher once per process, so Qt runs in two child processes of
// this program, one under the glib dispatcher and one under the UNIX dispatcher
// (QT_NO_GLIB=1). Every batch checks that each of its tasks ran exactly once. A round
// runs batches for the same stretch of wall time for every contender, so that a moment
// when the machine is busy elsewhere weighs the same for each.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"

namespace {

constexpr int kBatch = 10000;
constexpr int kDefaultRounds = 15;
constexpr int kDelayMs = 1;
constexpr auto kBatchDeadline = std::chrono::seconds(60);
constexpr double kRoundSeconds = 0.1;
constexpr char kChildFlag[] = "--qt-child";

using Post = std::function<void(StdClosure)>;

// The two kinds of post a contender offers: at once, and kDelayMs later.
struct Contender {
  Post post;
  Post post_delayed;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_task_threads: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Posts kBatch counting closures, waits for the last of them and returns the seconds
// that took. A closure that ran twice shows in the count after one more, immediate post.
double TimeBatch(const Contender& contender, bool delayed) {
  std::atomic<int> ran{0};
  std::promise<void> all_ran;
  const auto start = std::chrono::steady_clock::now();
  const Post& post = delayed ? contender.post_delayed : contender.post;
  for (int i = 0; i < kBatch; ++i) {
    post([&ran, &all_ran] {
      if (ran.fetch_add(1, std::memory_order_relaxed) + 1 == kBatch) {
        all_ran.set_value();
      }
    });
  }
  if (all_ran.get_future().wait_for(kBatchDeadline) != std::future_status::ready) {
    Fail("only " + std::to_string(ran.load()) + " of " + std::to_string(kBatch) + " tasks ran");
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::promise<void> drained;
  contender.post([&drained] { drained.set_value(); });
  if (drained.get_future().wait_for(kBatchDeadline) != std::future_status::ready ||
      ran.load() != kBatch) {
    Fail(std::to_string(ran.load()) + " tasks ran for a batch of " + std::to_string(kBatch));
  }
  return seconds.count();
}

// Batches until kRoundSeconds have passed; the mean seconds of one batch.
double TimeRound(const Contender& contender, bool delayed) {
  double total = 0;
  int batches = 0;
  while (total < kRoundSeconds) {
    total += TimeBatch(contender, delayed);
    ++batches;
  }
  return total / batches;
}

// A QObject on its own QThread, the receiver of Qt's queued calls.
class QtWorker {
public:
  QtWorker() {
    object_.moveToThread(&thread_);
    thread_.start();
  }
  ~QtWorker() {
    thread_.quit();
    thread_.wait();
  }

  Contender MakeContender() {
    QObject* object = &object_;
    return {
        [object](StdClosure task) {
          QMetaObject::invokeMethod(object, std::move(task), Qt::QueuedConnection);
        },
        // Started from the worker's own thread: a timer started elsewhere is moved
        // there, which costs Qt more than the queued call.
        [object](StdClosure task) {
          QMetaObject::invokeMethod(
              object,
              [object, task = std::move(task)]() mutable {
                QTimer::singleShot(kDelayMs, Qt::PreciseTimer, object, std::move(task));
              },
              Qt::QueuedConnection);
        },
    };
  }

  std::string DispatcherName() {
    std::string name;
    QMetaObject::invokeMethod(
        &object_,
        [&name] { name = QAbstractEventDispatcher::instance()->metaObject()->className(); },
        Qt::BlockingQueuedConnection);
    return name;
  }

private:
  QThread thread_;
  QObject object_;
};

// Child side: answers "immediate" or "delayed" on stdin with one round's batch seconds.
int RunQtChild() {
  QtWorker worker;
  const Contender contender = worker.MakeContender();
  std::cout << worker.DispatcherName() << std::endl;
  std::string command;
  while (std::getline(std::cin, command)) {
    std::cout << TimeRound(contender, command == "delayed") << std::endl;
  }
  return 0;
}

// Parent side of one child: a Qt worker under the dispatcher the environment picks.
class QtChild {
public:
  explicit QtChild(bool no_glib) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_NO_GLIB"));
    if (no_glib) {
      environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag)});
    if (!process_.waitForStarted()) {
      Fail("the Qt child did not start");
    }
    name_ = ReadLine().toStdString();
  }
  ~QtChild() {
    process_.closeWriteChannel();
    process_.waitForFinished();
  }

  const std::string& name() const { return name_; }

  double TimeRound(bool delayed) {
    process_.write(delayed ? "delayed\n" : "immediate\n");
    bool ok = false;
    const double seconds = ReadLine().toDouble(&ok);
    if (!ok) {
      Fail("the Qt child under " + name_ + " gave no time");
    }
    return seconds;
  }

private:
  QString ReadLine() {
    const int deadline_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kBatchDeadline).count());
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(deadline_ms)) {
        Fail("the Qt child stopped answering");
      }
    }
    return QString::fromLatin1(process_.readLine()).trimmed();
  }

  QProcess process_;
  std::string name_;
};

// Rates in tasks per second, from the mean batch times of the rounds.
Spread RateSpread(std::vector<double> seconds) {
  std::vector<double> rates;
  for (double s : seconds) {
    rates.push_back(kBatch / s);
  }
  return SpreadOf(rates);
}

struct Row {
  std::string name;
  std::function<double(bool delayed)> time_batch;
  std::vector<double> seconds;
};

void PrintComparison(const char* kind, const std::vector<Row>& rows) {
  std::printf("\n%s posts, %d tasks a batch (tasks/s over %zu rounds of %.0f ms)\n", kind, kBatch,
              rows.front().seconds.size(), kRoundSeconds * 1000);
  std::printf("  %-36s %12s %12s %12s\n", "", "min", "median", "max");
  for (const Row& row : rows) {
    const Spread spread = RateSpread(row.seconds);
    std::printf("  %-36s %12.0f %12.0f %12.0f\n", row.name.c_str(), spread.min, spread.median,
                spread.max);
  }
  // The faster Qt dispatcher by median is the bar, in the worst run as well.
  const Spread ours = RateSpread(rows.front().seconds);
  Spread qt = RateSpread(rows[1].seconds);
  std::string qt_name = rows[1].name;
  for (size_t i = 2; i < rows.size(); ++i) {
    const Spread other = RateSpread(rows[i].seconds);
    if (other.median > qt.median) {
      qt = other;
      qt_name = rows[i].name;
    }
  }
  std::printf("  task thread / %s: median %.2fx, worst run %.2fx\n", qt_name.c_str(),
              ours.median / qt.median, ours.min / qt.min);
}

int RunParent(int rounds) {
  BaseThreadManager manager;
  manager.StartThreads(1 << kThreadUiHelper);
  const Contender task_thread = {
      [](StdClosure task) { PostTask(kThreadUiHelper, std::move(task)); },
      [](StdClosure task) {
        PostDelayedTask(kThreadUiHelper, std::move(task), int64_t{kDelayMs} * 1000);
      },
  };
  QtChild glib(false);
  QtChild unix_dispatcher(true);
  for (bool delayed : {false, true}) {
    std::vector<Row> rows = {
        {"task thread", [&](bool d) { return TimeRound(task_thread, d); }, {}},
        {"Qt, " + glib.name(), [&](bool d) { return glib.TimeRound(d); }, {}},
        {"Qt, " + unix_dispatcher.name(), [&](bool d) { return unix_dispatcher.TimeRound(d); }, {}},
    };
    for (Row& row : rows) {
      row.time_batch(delayed);  // warm-up
    }
    for (int round = 0; round < rounds; ++round) {
      for (Row& row : rows) {
        row.seconds.push_back(row.time_batch(delayed));
      }
    }
    PrintComparison(delayed ? "Delayed (1 ms; Qt: precise single-shot timer)"
                            : "Immediate (Qt: queued invokeMethod)",
                    rows);
  }
  manager.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.contains(QString::fromLatin1(kChildFlag))) {
    return RunQtChild();
  }
  return RunParent(ShortRun(argc, argv) ? 1 : Option(argc, argv, "--rounds", kDefaultRounds));
}
