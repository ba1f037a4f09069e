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
#include <vector>

#include "bench/spread.h"

struct ListRun {
  double open_ms = 0;
  std::vector<double> screen_ms;
  int peak_rows = 0;
  long memory_kib = 0;
  // The far end of the list was reached and shown.
  bool last_shown = false;
};

// Scrolls the bar from its top to its end a page at a time, each screen
// painted; rows counts the row widgets alive.
inline void ScrollDownByScreens(QWidget* view, QScrollBar* bar, ListRun& run,
                                const std::function<int()>& rows) {
  run.peak_rows = rows();
  while (bar->value() < bar->maximum()) {
    const std::chrono::steady_clock::time_point screen = std::chrono::steady_clock::now();
    bar->setValue(bar->value() + bar->pageStep());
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
  PrintSpread("resident memory added",
              Over(runs, [](const Run& r) { return r.memory_kib / 1024.0; }), "MiB");
}
