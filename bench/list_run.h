#pragma once

// What the list benches measure of a page and of its reference view, and how
// they scroll and print it.
#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/fresh_process.h"
#include "bench/spread.h"

struct ListRun {
  double open_ms = 0;
  std::vector<double> screen_ms;
  int peak_rows = 0;
  long memory_kib = 0;
  // The far end of the list was reached and shown.
  bool last_shown = false;
};

// Scrolls the bar a page at a time from where it stands to its end (down) or its
// start (up), each screen painted; rows counts the row widgets alive.
inline void ScrollByScreens(QWidget* view, QScrollBar* bar, ListRun& run,
                            const std::function<int()>& rows, bool down = true) {
  run.peak_rows = rows();
  const int step = down ? 1 : -1;
  while (down ? bar->value() < bar->maximum() : bar->value() > bar->minimum()) {
    const std::chrono::steady_clock::time_point screen = std::chrono::steady_clock::now();
    bar->setValue(bar->value() + step * bar->pageStep());
    view->repaint();
    QApplication::processEvents();
    run.screen_ms.push_back(MsSince(screen));
    run.peak_rows = std::max(run.peak_rows, rows());
  }
}

template <typename Run>
void PrintListRun(const char* name, const std::vector<Run>& runs) {
  std::printf("  %s\n", name);
  PrintSpread("open", Over(runs, [](const Run& r) { return r.open_ms; }), "ms");
  PrintSpread("screen median", Over(runs, [](const Run& r) { return Percentile(r.screen_ms, 50); }),
              "ms");
  PrintSpread("screen p99", Over(runs, [](const Run& r) { return Percentile(r.screen_ms, 99); }),
              "ms");
  PrintSpread("screens", Over(runs, [](const Run& r) { return double(r.screen_ms.size()); }), "");
  PrintSpread("peak row widgets", Over(runs, [](const Run& r) { return double(r.peak_rows); }), "");
}

// The resident memory one case adds, measured rounds times, each in a fresh process
// of this program run with `--memory <name>` (which prints "memory <KiB>"), so that
// no heap freed by an earlier case is reused; false when a child failed.
inline bool PrintFreshMemory(const char* name, int rounds) {
  std::vector<double> mib;
  for (int round = 0; round < rounds; ++round) {
    const long kib = FreshProcessMemoryKib(std::string("--memory ") + name);
    if (kib < 0) {
      return false;
    }
    mib.push_back(kib / 1024.0);
  }
  PrintSpread("resident memory added (fresh process)", SpreadOf(mib), "MiB");
  return true;
}
