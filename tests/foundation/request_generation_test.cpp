/*
 * Checks that a reply is accepted only while its request is still the newest one. RecordPage plays
 * the caller: it takes a ticket when it asks, hands the ticket back with the reply, and stores the
 * record if the ticket is still current. Later tests cover dropping, many threads asking at once,
 * and a keyed variant in which requests under different keys do not outdate each other.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/request_generation.h"

namespace {

// A page that shows the record of its newest request, fed replies out of order.
class RecordPage {
public:
  RequestGeneration::Ticket Request() { return generation_.Next(); }
  // The ticket is compared when the reply arrives, not when the request is made, so an outdated
  // reply leaves shown_ as it was.
  void Reply(RequestGeneration::Ticket ticket, const std::string& record) {
    if (generation_.IsCurrent(ticket)) {
      shown_ = record;
    }
  }
  void Close() { generation_.Drop(); }
  const std::string& Shown() const { return shown_; }

private:
  RequestGeneration generation_;
  std::string shown_;
};

TEST(RequestGenerationTest, LateReplyOfAnEarlierRequestIsDropped) {
  RecordPage page;
  const auto first = page.Request();
  const auto second = page.Request();
  page.Reply(second, "second");
  page.Reply(first, "first");
  EXPECT_EQ(page.Shown(), "second");
}

TEST(RequestGenerationTest, NothingInFlightIsWantedAfterDrop) {
  RecordPage page;
  const auto before = page.Request();
  page.Close();
  page.Reply(before, "before");
  EXPECT_EQ(page.Shown(), "");
  const auto after = page.Request();
  // The new ticket must differ from the dropped one; if numbering restarted after a drop, the old
  // reply would be taken for the new one.
  EXPECT_NE(after, before);
  page.Reply(before, "before");
  page.Reply(after, "after");
  EXPECT_EQ(page.Shown(), "after");
}

// Ticket 0 is refused both before the first request and after a drop, so it can stand for no
// request.
TEST(RequestGenerationTest, TicketNeverGivenIsNotCurrent) {
  RequestGeneration generation;
  EXPECT_FALSE(generation.IsCurrent(0));
  generation.Next();
  generation.Drop();
  EXPECT_FALSE(generation.IsCurrent(0));
}

TEST(RequestGenerationTest, ConcurrentRequestsGetDistinctTicketsAndOneStaysCurrent) {
  RequestGeneration generation;
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  // The outer vector gets its full size here and each thread appends to its own inner list, so the
  // lists need no lock.
  std::vector<std::vector<RequestGeneration::Ticket>> tickets(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing t while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        tickets[t].push_back(generation.Next());
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::set<RequestGeneration::Ticket> all;
  int current = 0;
  for (const auto& list : tickets) {
    for (auto ticket : list) {
      all.insert(ticket);
      current += generation.IsCurrent(ticket) ? 1 : 0;
    }
  }
  // Four threads with 500 requests each must give 2000 different tickets; a repeated one would
  // shrink the set.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(current, 1);
}

TEST(KeyedRequestGenerationTest, EachKeyKeepsItsOwnNewestRequest) {
  KeyedRequestGeneration<int> generation;
  const auto a1 = generation.Next(1);
  const auto b1 = generation.Next(2);
  const auto a2 = generation.Next(1);
  EXPECT_FALSE(generation.IsCurrent(1, a1));
  EXPECT_TRUE(generation.IsCurrent(1, a2));
  EXPECT_TRUE(generation.IsCurrent(2, b1));
  // A ticket of one key says nothing about another.
  EXPECT_FALSE(generation.IsCurrent(2, a2));
}

TEST(KeyedRequestGenerationTest, DroppedKeysWantNoReplyUntilAskedAgain) {
  KeyedRequestGeneration<std::string> generation;
  const auto a = generation.Next("a");
  const auto b = generation.Next("b");
  generation.Drop("a");
  EXPECT_FALSE(generation.IsCurrent("a", a));
  EXPECT_TRUE(generation.IsCurrent("b", b));
  const auto again = generation.Next("a");
  EXPECT_NE(again, a);
  // Asking again under a dropped key does not revive the ticket from before the drop.
  EXPECT_FALSE(generation.IsCurrent("a", a));
  generation.DropAll();
  EXPECT_FALSE(generation.IsCurrent("a", again));
  EXPECT_FALSE(generation.IsCurrent("b", b));
}

}  // namespace
