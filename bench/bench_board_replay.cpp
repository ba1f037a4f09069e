// Rebuilds the boards of a recorded lesson history of 100,000 synchronised records
// (pen strokes of 20 points over 50 white pages, a page change and a colour per
// page) through the board container's replay, against the floor: the same 50
// pages made by the white boards and the same strokes handed to each page's
// ApplyTeacherDrawOps in one list. Both leave every stroke unpainted; the check
// before the timing says so, and that each page holds the same strokes; a failed
// check fails the run. "--repeats N" sets the rounds; "--short" replays 10,000
// records once (CI).
#include <QApplication>
#include <cstdio>
#include <list>
#include <memory>
#include <vector>

#include "bench/spread.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/courseware_white_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"

namespace {

constexpr int kPages = 50;
constexpr int kPoints = 20;
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

struct History {
  CommonCommandInfoVec records;
  std::vector<DrawOpList> pages;  // the floor's strokes of each page
};

History MakeHistory(int records) {
  History history;
  history.pages.resize(kPages);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return ((seed >> 8) % 1000) / 1000.0;
  };
  const int per_page = records / kPages;
  for (int page = 0; page < kPages; ++page) {
    CommonCommandInfo change;
    change.type = 26;
    change.i1 = page;
    history.records.push_back(change);
    CommonCommandInfo colour;
    colour.type = 25;
    colour.s1 = page % 2 ? "#ff0000" : "0097db";
    history.records.push_back(colour);
    history.pages[page].push_back({6, 0, 0, QColor(colour.s1.c_str())});
    for (int i = 2; i < per_page; ++i) {
      const int point = (i - 2) % kPoints;
      CommonCommandInfo stroke;
      stroke.type = point == 0 ? 22 : (point == kPoints - 1 || i == per_page - 1 ? 24 : 23);
      stroke.d1 = 0.1 + 0.8 * next();
      stroke.d2 = 0.1 + 0.8 * next();
      history.records.push_back(stroke);
      history.pages[page].push_back({stroke.type - 21, stroke.d1, stroke.d2, QColor()});
    }
  }
  return history;
}

std::unique_ptr<CoursewareBoards> NewBoards() {
  auto boards = std::make_unique<CoursewareBoards>(kOwnView, true, u"");
  boards->ResizeBoards(kWidth, kHeight);
  return boards;
}

// What the lesson windows do before a replay: the first white page, shown.
std::unique_ptr<CoursewareBoards> ReplayBoards() {
  auto boards = NewBoards();
  CoursewareBoardInfo first;
  first.index = 0;
  first.width = kWidth;
  first.height = kHeight;
  boards->AddBoard(first);
  boards->ShowBoard(0, 0, -1, true);
  boards->GetShownBoardInfo().board->StrokeLayer()->ReadStrokeImage();
  return boards;
}

void Replay(CoursewareBoards* boards, const History& history) {
  boards->ReplaySyncRecords(history.records, true);
}

void Floor(CoursewareBoards* boards, const History& history) {
  CoursewareWhiteBoards* white = boards->WhiteBoards();
  for (int page = white->GetBoardCount(); page < kPages; ++page) {
    CoursewareBoardInfo info;
    info.index = page;
    info.width = kWidth;
    info.height = kHeight;
    white->AddBoard(info);
  }
  for (int page = 0; page < kPages; ++page) {
    white->GetBoardInfo(page).board->ApplyTeacherDrawOps(history.pages[page], false);
  }
}

// Nothing painted, then the strokes of each page once it is drawn.
bool Unpainted(CoursewareBoards* boards, std::vector<size_t>* units) {
  bool clean = true;
  for (int page = 0; page < kPages; ++page) {
    PaintWidget* layer = boards->GetBoardInfo(0, page, 0).board->StrokeLayer();
    clean = clean && !layer->IsModified();
    layer->SetActive(true);
    units->push_back(layer->EntryFlags().size());
  }
  return clean;
}

bool Check(const History& history) {
  auto replayed = ReplayBoards();
  Replay(replayed.get(), history);
  auto floor = ReplayBoards();
  Floor(floor.get(), history);
  std::vector<size_t> replay_units;
  std::vector<size_t> floor_units;
  const bool replay_clean = Unpainted(replayed.get(), &replay_units);
  const bool floor_clean = Unpainted(floor.get(), &floor_units);
  size_t strokes = 0;
  for (size_t count : replay_units) {
    strokes += count;
  }
  std::printf(
      "check: %zu records, %d pages, %zu strokes; replay painted nothing: %s; "
      "same strokes per page: %s; pen %s\n",
      history.records.size(), replayed->GetBoardCount(0, -1), strokes, replay_clean ? "yes" : "NO",
      replay_units == floor_units ? "yes" : "NO",
      replayed->GetPenColor().name().toUtf8().constData());
  return replay_clean && floor_clean && replay_units == floor_units &&
         replayed->GetBoardCount(0, -1) == kPages;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool short_run = HasFlag(argc, argv, "--short");
  const int repeats = short_run ? 1 : Option(argc, argv, "--repeats", 7);
  const History history = MakeHistory(short_run ? 10000 : 100000);
  if (!Check(history)) {
    std::printf("check failed\n");
    return 1;
  }
  KeepFreedMemory();
  std::vector<double> replay_ms;
  std::vector<double> floor_ms;
  // Alternating rounds, so that a busy moment elsewhere weighs on both alike, and
  // alternating which goes first: the first grows the heap for both.
  for (int round = 0; round < repeats; ++round) {
    auto replayed = ReplayBoards();
    auto floor = ReplayBoards();
    if (round % 2 == 1) {
      floor_ms.push_back(TimeMs([&] { Floor(floor.get(), history); }));
    }
    replay_ms.push_back(TimeMs([&] { Replay(replayed.get(), history); }));
    if (round % 2 == 0) {
      floor_ms.push_back(TimeMs([&] { Floor(floor.get(), history); }));
    }
  }
  const Spread replay = SpreadOf(replay_ms);
  const Spread floor = SpreadOf(floor_ms);
  std::printf("board replay, %zu records over %d pages, %d repeats\n", history.records.size(),
              kPages, repeats);
  PrintSpread("ReplaySyncRecords", replay, "ms");
  PrintSpread("ApplyTeacherDrawOps", floor, "ms");
  std::printf("    ratio (median): %.3f (goal: at most 1.2)\n", replay.median / floor.median);
  return 0;
}
