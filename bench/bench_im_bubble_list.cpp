// Opens a one-to-one conversation of 10,000 messages (texts of one to several
// lines, call records and system lines) in the bubble list and scrolls it from
// the newest message to the oldest, one screen at a time, each screen laid out
// and painted; the same with 100 messages is the reference. Prints per case the
// time to open, the time per scrolled screen (median, p99), the peak number of
// row widgets and the resident memory the case added, and the ratio of the
// per-screen medians over the rounds (goal: at most 1.5x). Checks once before
// timing that the rows follow the view and the oldest message is shown at the top.
// Memory is measured apart, each case in a fresh process of this program (--memory N),
// so that no heap freed by an earlier case is reused: it prints the memory per held
// message at 10,000 and 100,000 messages (over the 100-message case, per extra
// message), and the part of it that scrolling through them added to opening them.
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_process.h"
#include "bench/list_run.h"
#include "bench/spread.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/im_user_context.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/list/p2p_bubble_list_form.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLong = 10000;
constexpr int kShort = 100;
constexpr int kLongest = 100000;
constexpr int kViewWidth = 480;
constexpr int kViewHeight = 600;
constexpr int64_t kT0 = 1700000000000LL;
constexpr char kMe[] = "t100s";
constexpr char kPeer[] = "stu200";

// The conversation: every 20th message a system line, every 7th a call record,
// the rest texts of one to several lines; a minute apart, so some get labels.
std::vector<std::unique_ptr<BaseBubbleInfo>> MakeConversation(int count) {
  std::vector<std::unique_ptr<BaseBubbleInfo>> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<BaseBubbleInfo> record;
    if (i % 20 == 0) {
      auto system = std::make_unique<SystemBubbleInfo>();
      system->SetText(u"加入了群聊");
      record = std::move(system);
      record->SetDirection(kBubbleCentred);
    } else if (i % 7 == 0) {
      auto callout = std::make_unique<CalloutBubbleInfo>();
      callout->SetText(u"通话时长 00:03:12");
      record = std::move(callout);
    } else {
      auto text = std::make_unique<RichTextBubbleInfo>();
      std::string body = "第" + std::to_string(i) + "题我算出来是 42，对吗？";
      for (int line = 0; line < i % 4; ++line) {
        body += " 这一步为什么要先通分再约分呢，老师能再讲一遍吗";
      }
      text->SetText(body);
      record = std::move(text);
    }
    record->SetMessageId("c" + std::to_string(i));
    record->SetSessionId(kPeer);
    record->SetSenderAccid(i % 3 == 0 ? kMe : kPeer);
    if (record->GetDirection() != kBubbleCentred) {
      record->SetDirection(i % 3 == 0 ? kBubbleOwn : kBubbleReceived);
    }
    record->SetMessageTime(kT0 + i * 60000LL + (i % 11) * 1000LL);
    records.push_back(std::move(record));
  }
  return records;
}

int LiveRows(const QWidget* list) { return list->findChildren<BaseChatBubble*>().size(); }

struct Run {
  double open_ms = 0;
  std::vector<double> screen_ms;
  int peak_rows = 0;
  long opened_kib = 0;
  long memory_kib = 0;
  bool top_shown = false;
};

// Opens the conversation and scrolls it to the top a screen at a time.
Run OpenAndScroll(const std::vector<std::unique_ptr<BaseBubbleInfo>>& records) {
  Run run;
  const long before = StatusKib("VmRSS:");
  const Clock::time_point open = Clock::now();
  auto list = std::make_unique<P2PBubbleListForm>(kPeer, kViewWidth, kViewHeight);
  list->SetServices(BubbleListServices());
  list->resize(kViewWidth, kViewHeight);
  list->show();
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  list->AddBubbles(batch);
  list->repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  run.opened_kib = StatusKib("VmRSS:") - before;

  QScrollBar* bar = list->GetVerticalScrollBar();
  run.peak_rows = LiveRows(list.get());
  while (bar->value() > bar->minimum()) {
    const Clock::time_point screen = Clock::now();
    bar->setValue(bar->value() - bar->pageStep());
    list->repaint();
    QApplication::processEvents();
    run.screen_ms.push_back(MsSince(screen));
    run.peak_rows = std::max(run.peak_rows, LiveRows(list.get()));
  }
  for (const BaseChatBubble* row : list->findChildren<BaseChatBubble*>()) {
    run.top_shown = run.top_shown || row->GetMessageTime() == records.front()->GetMessageTime();
  }
  run.memory_kib = StatusKib("VmRSS:") - before;
  return run;
}

// What opening and scrolling count messages adds in a fresh process of this program.
struct FreshMemory {
  long opened_kib = -1;
  long scrolled_kib = -1;
};

// false when the child failed.
bool FreshProcessMemory(int count, FreshMemory* memory) {
  std::string output;
  return RunFreshProcess("--memory " + std::to_string(count), &output) &&
         std::sscanf(output.c_str(), "memory %ld %ld", &memory->scrolled_kib,
                     &memory->opened_kib) == 2;
}

// Memory per held message, each case in fresh processes; false when a child failed.
bool PrintFreshMemory(int repeats) {
  std::vector<double> case_mib[2];
  std::vector<double> short_mib;
  std::vector<double> per_message[2];
  std::vector<double> scrolling_per_message[2];
  const int counts[2] = {kLong, kLongest};
  for (int round = 0; round < repeats; ++round) {
    FreshMemory short_case;
    if (!FreshProcessMemory(kShort, &short_case)) {
      return false;
    }
    short_mib.push_back(short_case.scrolled_kib / 1024.0);
    for (int i = 0; i < 2; ++i) {
      FreshMemory memory;
      if (!FreshProcessMemory(counts[i], &memory)) {
        return false;
      }
      const double extra = counts[i] - kShort;
      case_mib[i].push_back(memory.scrolled_kib / 1024.0);
      per_message[i].push_back((memory.scrolled_kib - short_case.scrolled_kib) * 1024.0 / extra);
      scrolling_per_message[i].push_back(
          ((memory.scrolled_kib - memory.opened_kib) -
           (short_case.scrolled_kib - short_case.opened_kib)) *
          1024.0 / extra);
    }
  }
  std::printf("  memory, each case in a fresh process\n");
  PrintSpread("100 messages", SpreadOf(short_mib), "MiB");
  PrintSpread("10,000 messages", SpreadOf(case_mib[0]), "MiB");
  PrintSpread("per held (10,000)", SpreadOf(per_message[0]), "bytes");
  PrintSpread("of it scrolling", SpreadOf(scrolling_per_message[0]), "bytes");
  PrintSpread("100,000 messages", SpreadOf(case_mib[1]), "MiB");
  PrintSpread("per held (100,000)", SpreadOf(per_message[1]), "bytes");
  PrintSpread("of it scrolling", SpreadOf(scrolling_per_message[1]), "bytes");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = Option(argc, argv, "--repeats", 5);
  const char* memory_case = OptionText(argc, argv, "--memory");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir scratch;
  qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
  QApplication app(argc, argv);
  ImUserContext::GetInstance()->Init(kMe, "bench");
  if (memory_case != nullptr) {
    // A child of the memory measure: one case, its memory on standard output.
    const Run run = OpenAndScroll(MakeConversation(std::atoi(memory_case)));
    std::printf("memory %ld %ld\n", run.memory_kib, run.opened_kib);
    return 0;
  }

  const auto long_talk = MakeConversation(kLong);
  const auto short_talk = MakeConversation(kShort);
  const Run check = OpenAndScroll(long_talk);
  if (!check.top_shown || check.peak_rows > 100 || check.screen_ms.size() < 100) {
    std::fprintf(stderr, "check failed: top shown %d, peak rows %d, screens %zu\n", check.top_shown,
                 check.peak_rows, check.screen_ms.size());
    return 1;
  }

  std::vector<Run> longs;
  std::vector<Run> shorts;
  std::vector<double> ratios;
  for (int round = 0; round < repeats; ++round) {
    // Alternate which goes first, so neither always runs on a warmer cache.
    if (round % 2 == 0) {
      longs.push_back(OpenAndScroll(long_talk));
      shorts.push_back(OpenAndScroll(short_talk));
    } else {
      shorts.push_back(OpenAndScroll(short_talk));
      longs.push_back(OpenAndScroll(long_talk));
    }
    ratios.push_back(Percentile(longs.back().screen_ms, 50) /
                     Percentile(shorts.back().screen_ms, 50));
  }
  std::printf("bubble list, %d rounds, a %d x %d view\n", repeats, kViewWidth, kViewHeight);
  PrintListRun("10,000 messages", longs);
  PrintListRun("100 messages (reference)", shorts);
  PrintSpread("per-screen ratio", SpreadOf(ratios), "x");
  std::printf("ratio of the per-screen medians: %.2fx (goal: at most 1.5x)\n",
              SpreadOf(ratios).median);
  return PrintFreshMemory(repeats) ? 0 : 1;
}
