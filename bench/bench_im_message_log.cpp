// Feeds the IM SDK's message log what a day of one-to-one texts leaves in it: per
// round trip the text sent (as its send ack completes it) and the peer's reply, five
// students taking turns. Each case runs in a fresh process of this program (--case),
// so that no heap freed by another case is reused. Prints, for 10,000 and 100,000
// round trips, the memory the log added per round trip, beside the same messages all
// kept in memory (the reference: the log without its local store or bound), the time
// of a round trip's two messages entering the log (made and added; the same beside it
// for the reference), and the time of a history page of
// 20 from the oldest part of a session (read from the store) and of its newest page.
// Checks once that both pages hold the right messages in order.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_process.h"
#include "bench/spread.h"
#include "platform/nim/sdk/message_log.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = {10000, 100000};
constexpr int kStudents = 5;
constexpr int kPage = 20;
constexpr int kPageQueries = 200;
constexpr int64_t kT0 = 1700000000000LL;
constexpr char kTeacher[] = "t_wang_demos";

std::string Student(int trip) { return "s_student_" + std::to_string(trip % kStudents); }

int64_t TripTime(int trip, bool reply) { return kT0 + trip * 1000LL + (reply ? 500 : 0); }

// A text as the SDK keeps it: the sent one with what its ack adds, or a received one.
MessageLog::Message Text(int trip, bool reply) {
  const std::string student = Student(trip);
  const std::string id = std::to_string(trip);
  Json::Value msg;
  msg["to_type"] = 0;
  msg["to_accid"] = reply ? kTeacher : student;
  msg["talk_id"] = student;
  msg["from_id"] = reply ? student : kTeacher;
  msg["from_client_type"] = reply ? 2 : 4;
  msg["client_msg_id"] = (reply ? "re-" : "c-") + id;
  msg["msg_id_server"] = static_cast<Json::Int64>(900000000 + trip * 2 + (reply ? 1 : 0));
  msg["msg_type"] = 0;
  msg["msg_body"] = "text " + id + " 这一步为什么要先通分再约分呢";
  msg["time"] = static_cast<Json::Int64>(TripTime(trip, reply));
  return std::make_shared<const LoggedMessage>(std::move(msg));
}

// Whether page holds the texts of session 0 just before anchor_trip, newest first.
bool IsPageBefore(const Json::Value& page, int anchor_trip) {
  int trip = anchor_trip;
  bool reply = false;
  for (const Json::Value& msg : page) {
    if (reply) {
      reply = false;
    } else {
      trip -= kStudents;
      reply = true;
    }
    if (msg["time"].asInt64() != TripTime(trip, reply)) {
      return false;
    }
  }
  return static_cast<int>(page.size()) == kPage;
}

// One case in this process: "<KiB added> <us per trip> <old page us> <new page us> <good>".
int RunCase(int trips, bool all_in_memory) {
  const long before = StatusKib("VmRSS:");
  std::unique_ptr<MessageLog> log =
      all_in_memory ? std::make_unique<MessageLog>(std::numeric_limits<size_t>::max(), nullptr)
                    : std::make_unique<MessageLog>();
  const Clock::time_point start = Clock::now();
  for (int trip = 0; trip < trips; ++trip) {
    log->Add(0, Student(trip), Text(trip, false));
    log->Add(0, Student(trip), Text(trip, true));
    // The SDK's thread spills in its idle moments between round trips: timed with them.
    while (log->SpillSome()) {
    }
  }
  const double add_us = MsSince(start) * 1000.0 / trips;
  const long added = StatusKib("VmRSS:") - before;
  // Anchored at the 100th round trip of session 0: the oldest part of its history.
  const int old_anchor = 100 * kStudents;
  const int64_t old_end = TripTime(old_anchor, false);
  const int newest = (trips - 1) / kStudents * kStudents + kStudents;
  bool good = IsPageBefore(log->Query(0, Student(0), kPage, 0, old_end, false), old_anchor) &&
              IsPageBefore(log->Query(0, Student(0), kPage, 0, 0, false), newest);
  const Clock::time_point old_pages = Clock::now();
  for (int i = 0; i < kPageQueries; ++i) {
    good = log->Query(0, Student(0), kPage, 0, old_end, false).size() == kPage && good;
  }
  const double old_us = MsSince(old_pages) * 1000.0 / kPageQueries;
  const Clock::time_point new_pages = Clock::now();
  for (int i = 0; i < kPageQueries; ++i) {
    good = log->Query(0, Student(0), kPage, 0, 0, false).size() == kPage && good;
  }
  const double new_us = MsSince(new_pages) * 1000.0 / kPageQueries;
  std::printf("%ld %f %f %f %d\n", added, add_us, old_us, new_us, good ? 1 : 0);
  return 0;
}

struct Figures {
  std::vector<double> store_bytes;
  std::vector<double> memory_bytes;
  std::vector<double> add_us;
  std::vector<double> memory_add_us;
  std::vector<double> old_page_us;
  std::vector<double> new_page_us;
};

// One case in a fresh process; false when it failed or its pages were wrong.
bool FreshCase(int trips, bool all_in_memory, Figures* figures) {
  std::string output;
  const std::string arguments =
      "--case " + std::to_string(trips) + (all_in_memory ? " --all-in-memory 1" : "");
  long kib = 0;
  double add_us = 0;
  double old_us = 0;
  double new_us = 0;
  int good = 0;
  if (!RunFreshProcess(arguments, &output) ||
      std::sscanf(output.c_str(), "%ld %lf %lf %lf %d", &kib, &add_us, &old_us, &new_us, &good) !=
          5 ||
      good != 1) {
    return false;
  }
  const double per_trip = kib * 1024.0 / trips;
  if (all_in_memory) {
    figures->memory_bytes.push_back(per_trip);
    figures->memory_add_us.push_back(add_us);
    return true;
  }
  figures->store_bytes.push_back(per_trip);
  figures->add_us.push_back(add_us);
  figures->old_page_us.push_back(old_us);
  figures->new_page_us.push_back(new_us);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = Option(argc, argv, "--repeats", 3);
  if (const char* trips = OptionText(argc, argv, "--case")) {
    return RunCase(std::atoi(trips), OptionText(argc, argv, "--all-in-memory") != nullptr);
  }
  std::printf("IM SDK message log, %d rounds, each case in a fresh process\n", repeats);
  for (const int trips : kSizes) {
    Figures figures;
    for (int round = 0; round < repeats; ++round) {
      if (!FreshCase(trips, false, &figures) || !FreshCase(trips, true, &figures)) {
        std::printf("a case failed or its history pages were wrong\n");
        return 1;
      }
    }
    std::printf("  %d round trips\n", trips);
    PrintSpread("memory/trip", SpreadOf(figures.store_bytes), "bytes");
    PrintSpread("all in memory (ref)", SpreadOf(figures.memory_bytes), "bytes");
    PrintSpread("log time/trip", SpreadOf(figures.add_us), "us");
    PrintSpread("all in memory (ref)", SpreadOf(figures.memory_add_us), "us");
    PrintSpread("oldest page of 20", SpreadOf(figures.old_page_us), "us");
    PrintSpread("newest page of 20", SpreadOf(figures.new_page_us), "us");
  }
  return 0;
}
