/*
 * Checks a structure that holds line heights and answers prefix sums and depth searches, by
 * keeping a plain vector beside it. Each test makes the same change to both, and a helper then
 * compares them at each index and depth. One test mixes random changes, the other appends and
 * alters heights at chosen sizes.
 */
#include "ui_kit/height_sums.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

// The sums and the depth search, checked against a plain walk over the heights.
void ExpectSameAs(const HeightSums& sums, const std::vector<int>& heights,
                  const std::string& step) {
  ASSERT_EQ(sums.Size(), heights.size()) << step;
  int sum = 0;
  // Runs one past the last line, so the total of all heights is compared too.
  for (size_t i = 0; i <= heights.size(); ++i) {
    ASSERT_EQ(sums.SumBefore(i), sum) << step << ": before " << i;
    if (i < heights.size()) {
      ASSERT_EQ(sums.At(i), heights[i]) << step;
      sum += heights[i];
    }
  }
  // Starts below zero and ends past the total, to cover no line fitting and all lines fitting.
  for (int depth = -1; depth <= sum + 1; ++depth) {
    size_t count = 0;
    // Counts the leading lines that fit whole: heights 5, 5, 3 at depth 12 give 2. A line of
    // height 0 fits at depth 0.
    for (int total = 0; count < heights.size() && total + heights[count] <= depth; ++count) {
      total += heights[count];
    }
    ASSERT_EQ(sums.CountWithin(depth), depth < 0 ? 0u : count) << step << ": depth " << depth;
  }
}

TEST(HeightSumsTest, FollowsEveryKindOfChange) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(77);
  std::uniform_int_distribution<int> height(0, 9);
  HeightSums sums;
  std::vector<int> heights;
  ExpectSameAs(sums, heights, "empty");
  for (int round = 0; round < 300; ++round) {
    const std::string step = "round " + std::to_string(round);
    switch (random() % 5) {
      case 0:
      case 1: {
        const int value = height(random);
        sums.Insert(heights.size(), value);
        heights.push_back(value);
        break;
      }
      case 2: {
        // The position may equal the size, which inserts at the end.
        const size_t at = heights.empty() ? 0 : random() % (heights.size() + 1);
        const int value = height(random);
        sums.Insert(at, value);
        heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), value);
        break;
      }
      case 3:
        if (!heights.empty()) {
          const size_t at = random() % heights.size();
          // Stays within the lines left: with 5 lines and position 3 it is 1 or 2.
          const size_t count = 1 + random() % (heights.size() - at);
          sums.Erase(at, count);
          heights.erase(heights.begin() + static_cast<std::ptrdiff_t>(at),
                        heights.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        break;
      default:
        if (!heights.empty()) {
          const size_t at = random() % heights.size();
          heights[at] = height(random);
          sums.Set(at, heights[at]);
        }
        break;
    }
    ExpectSameAs(sums, heights, step);
  }
  sums.Clear();
  heights.clear();
  ExpectSameAs(sums, heights, "cleared");
}

TEST(HeightSumsTest, AppendedLinesAndChangedHeightsKeepTheSumsWithoutARebuild) {
  // Line counts around powers of two, where a node covers the most lines below it.
  for (const size_t count : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 17u, 33u}) {
    HeightSums sums;
    std::vector<int> heights;
    for (size_t i = 0; i < count; ++i) {
      heights.push_back(static_cast<int>(i % 4) * 10);
      sums.Insert(i, heights.back());
      // Raises an earlier line after each append, so each line in the first half is changed while
      // the structure grows. The vector is raised only afterwards, hence the + 1 here.
      sums.Set(i / 2, heights[i / 2] + 1);
      heights[i / 2] += 1;
    }
    ExpectSameAs(sums, heights, std::to_string(count) + " lines");
  }
}

}  // namespace
