#pragma once

#include <cstddef>
#include <vector>

// The heights of a column of lines and their running sums (a Fenwick tree): the
// top of a line is the sum of the heights above it, so changing one height or
// finding the line at a given depth costs a logarithmic step and not a pass over
// every line below. Lines added at the end keep the sums; lines inserted or taken
// out elsewhere make them again at the next question.
class HeightSums {
public:
  size_t Size() const { return heights_.size(); }
  int At(size_t index) const { return heights_[index]; }
  void Insert(size_t index, int height);
  void Erase(size_t first, size_t count);
  void Set(size_t index, int height);
  void Clear();

  // The sum of the heights before index (the sum of all at Size()).
  int SumBefore(size_t index) const;
  // How many leading lines fit within the depth: the most lines whose heights sum
  // to at most depth; heights are never negative.
  size_t CountWithin(int depth) const;

private:
  void Refresh() const;

  std::vector<int> heights_;
  // One-based: node i sums the heights of lines (i - lowest bit of i, i].
  mutable std::vector<int> tree_ = std::vector<int>(1, 0);
  mutable bool stale_ = false;
};
