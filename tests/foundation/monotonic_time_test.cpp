/*
 * Drives MonotonicTime with a fake 32-bit millisecond counter to check unit, wrap-around and
 * concurrent reads, then checks the real clock for steps backwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "foundation/monotonic_time.h"

namespace {

// Atomic because reader threads load it through FakeCounter.
std::atomic<uint32_t> g_reading{0};

uint32_t FakeCounter() { return g_reading.load(); }

class MonotonicTimeTest : public ::testing::Test {
protected:
  // Setting a counter returns the one before it, which TearDown puts back so that later tests read
  // the real clock.
  void SetUp() override { previous_ = MonotonicTime::SetMillisecondCounter(&FakeCounter); }
  void TearDown() override { MonotonicTime::SetMillisecondCounter(previous_); }

  MonotonicTime::MillisecondCounter previous_ = nullptr;
};

TEST_F(MonotonicTimeTest, KeepsIncreasingAcrossCounterWrap) {
  g_reading = 4294967290u;
  const MonotonicTime before = MonotonicTime::Now();
  g_reading = 5;
  const MonotonicTime after = MonotonicTime::Now();
  // From 4294967290 it takes 6 steps to wrap to 0 and 5 more to reach 5: 11 ms, or 11000
  // microseconds.
  EXPECT_EQ(after - before, 11 * 1000);
}

TEST_F(MonotonicTimeTest, CountsInMicrosecondsOfWholeMilliseconds) {
  g_reading = 1000;
  const MonotonicTime first = MonotonicTime::Now();
  g_reading = 1250;
  const MonotonicTime second = MonotonicTime::Now();
  EXPECT_EQ(second - first, 250 * 1000);
  EXPECT_EQ(first.ToInternalValue() % 1000, 0);
}

TEST_F(MonotonicTimeTest, ConcurrentReadersCountOneWrapOnce) {
  g_reading = 4294967295u;
  const MonotonicTime before = MonotonicTime::Now();
  g_reading = 1;
  std::vector<std::future<MonotonicTime>> readers;
  for (int i = 0; i < 4; ++i) {
    readers.push_back(std::async(std::launch::async, [] { return MonotonicTime::Now(); }));
  }
  for (auto& reader : readers) {
    // From 4294967295 to 1 is 2 ms. A reader that counted the wrap a second time would be 2^32 ms
    // too far ahead.
    EXPECT_EQ(reader.get() - before, 2 * 1000);
  }
}

TEST(MonotonicTimeRealClockTest, NeverGoesBackwards) {
  MonotonicTime previous = MonotonicTime::Now();
  for (int i = 0; i < 1000; ++i) {
    const MonotonicTime now = MonotonicTime::Now();
    EXPECT_GE(now, previous);
    previous = now;
  }
}

}  // namespace
