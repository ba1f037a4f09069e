/*
 * Keeps tree_ either in step with heights_ or marked stale. Appending and Set mend the sums in
 * place; inserting in the middle and Erase only mark them, and the next SumBefore or CountWithin
 * rebuilds them once.
 */
#include "ui_kit/height_sums.h"

namespace {

// 12 (binary 1100) gives 4.
size_t LowestBit(size_t node) { return node & (~node + 1); }

}  // namespace

void HeightSums::Insert(size_t index, int height) {
  if (index < heights_.size()) {
    heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(index), height);
    stale_ = true;
    return;
  }
  heights_.push_back(height);
  if (stale_) {
    return;
  }
  // The new node sums its own line and the nodes below it that it covers.
  const size_t node = heights_.size();
  int sum = height;
  for (size_t child = node - 1; child > node - LowestBit(node); child -= LowestBit(child)) {
    sum += tree_[child];
  }
  tree_.push_back(sum);
}

void HeightSums::Erase(size_t first, size_t count) {
  const auto from = heights_.begin() + static_cast<std::ptrdiff_t>(first);
  heights_.erase(from, from + static_cast<std::ptrdiff_t>(count));
  stale_ = true;
}

void HeightSums::Set(size_t index, int height) {
  const int delta = height - heights_[index];
  heights_[index] = height;
  if (stale_ || delta == 0) {
    return;
  }
  // Visits the nodes that cover the line: index 4 changes nodes 5, 6, 8 and so on.
  for (size_t node = index + 1; node < tree_.size(); node += LowestBit(node)) {
    tree_[node] += delta;
  }
}

void HeightSums::Clear() {
  heights_.clear();
  tree_.assign(1, 0);
  stale_ = false;
}

int HeightSums::SumBefore(size_t index) const {
  Refresh();
  int sum = 0;
  for (size_t node = index; node > 0; node -= LowestBit(node)) {
    sum += tree_[node];
  }
  return sum;
}

size_t HeightSums::CountWithin(int depth) const {
  Refresh();
  if (depth < 0) {
    return 0;
  }
  size_t step = 1;
  // The largest power of two that is still a node.
  while (step * 2 < tree_.size()) {
    step *= 2;
  }
  size_t count = 0;
  int left = depth;
  for (; step > 0; step /= 2) {
    // Heights 10, 20, 30 and depth 30: node 2 holds 30 and is taken, node 3 no longer fits, so the
    // count is 2.
    if (count + step < tree_.size() && tree_[count + step] <= left) {
      count += step;
      left -= tree_[count];
    }
  }
  return count;
}

void HeightSums::Refresh() const {
  if (!stale_) {
    return;
  }
  tree_.assign(heights_.size() + 1, 0);
  for (size_t node = 1; node < tree_.size(); ++node) {
    tree_[node] += heights_[node - 1];
    // A node is complete when reached, so passing its sum up once makes the rebuild linear.
    const size_t parent = node + LowestBit(node);
    if (parent < tree_.size()) {
      tree_[parent] += tree_[node];
    }
  }
  stale_ = false;
}
