#include "ui_kit/row_key_index.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ui_kit/row_list_entry.h"

namespace {

// Random puts, first puts and erases over a few keys, so that lines of the table
// crowd and erased slots lie between entries of the same home: every answer must
// match a plain map's.
TEST(RowKeyIndexTest, AnswersAsAMapThroughEveryKindOfChange) {
  std::mt19937 random(7);
  std::vector<std::unique_ptr<RowListEntry>> entries;
  for (int i = 0; i < 600; ++i) {
    entries.push_back(std::make_unique<RowListEntry>("k" + std::to_string(i % 150)));
  }
  RowKeyIndex index;
  std::map<std::string, RowListEntry*> expected;
  for (int step = 0; step < 20000; ++step) {
    RowListEntry* entry = entries[random() % entries.size()].get();
    switch (random() % 3) {
      case 0:
        index.Put(entry);
        expected[entry->Key()] = entry;
        break;
      case 1: {
        const bool added = expected.emplace(entry->Key(), entry).second;
        EXPECT_EQ(index.PutNew(entry), added || expected[entry->Key()] == entry);
        break;
      }
      default:
        index.Erase(entry);
        if (expected.count(entry->Key()) > 0 && expected[entry->Key()] == entry) {
          expected.erase(entry->Key());
        }
    }
    ASSERT_EQ(index.Size(), expected.size()) << "step " << step;
    const std::string probe = "k" + std::to_string(random() % 160);
    const auto found = expected.find(probe);
    ASSERT_EQ(index.Find(probe), found == expected.end() ? nullptr : found->second)
        << "step " << step << ", key " << probe;
  }
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Find("k1"), nullptr);
}

}  // namespace
