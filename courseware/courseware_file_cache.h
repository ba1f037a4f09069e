/*
 * Keeps fetched files in order per folder and decides whether a view's page can come from memory.
 * PlanPage gives the verdict; when it says request, the owner appends the service's reply and then
 * reads the result with After, using the plan's skip. The free functions are the template's only
 * way to read an id and set a name, so a new item type needs an overload of both.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/course_video_item_info.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"

inline int64_t CoursewareItemId(const H5DocItemInfo& item) { return item.id; }
inline int64_t CoursewareItemId(const CourseVideoItemInfo& item) { return item.id; }
inline int64_t CoursewareItemId(const ErrorSubjectItem& item) { return item.id; }

inline void SetCoursewareItemName(H5DocItemInfo& item, const std::u16string& name) {
  item.file_name = name;
}
inline void SetCoursewareItemName(CourseVideoItemInfo& item, const std::u16string& name) {
  item.video_name = name;
}
// An error book is shown as its student's name and its own.
inline void SetCoursewareItemName(ErrorSubjectItem& item, const std::u16string& name) {
  // Expects the bare name: with userName "A" and name "B" the item becomes "A/B", and passing that
  // back in would make "A/A/B".
  item.name = item.userName + u"/" + name;
}

// One courseware kind's files per folder, and how a view's page is served from them.
template <typename Item>
class CoursewareFileCache {
public:
  // What a page request comes to: hand over items, ask the service from
  // skip on, or nothing to serve (the last file shown is not held).
  struct Plan {
    enum Kind { kDeliver, kRequest, kNone } kind = kNone;
    std::vector<Item> items;
    int skip = 0;
  };

  Plan PlanPage(int folder_id, int last_file_id, int count) const {
    Plan plan;
    const auto entry = lists_.find(folder_id);
    if (last_file_id == -1) {
      const int held = Count(folder_id);
      // A folder smaller than a page is asked for again each time. With 10 held and count 24 the
      // plan is a request with skip 0, so After later returns the 10 together with the new ones.
      if (held < count) {
        plan.kind = Plan::kRequest;
      } else {
        plan.kind = Plan::kDeliver;
        plan.items = Before(folder_id, count);
      }
      return plan;
    }
    if (entry == lists_.end()) {
      return plan;
    }
    const std::vector<Item>& list = entry->second;
    for (size_t p = 0; p < list.size(); ++p) {
      if (CoursewareItemId(list[p]) != static_cast<int64_t>(last_file_id)) {
        continue;
      }
      // list.size() - p is one more than the number of files after the last shown, so this holds
      // when at least count of them remain. With count 24 and the last shown at index 23, 48 held
      // give 25 > 24 and the remaining 24 are handed over; 47 held give 24, so a request with skip
      // 24. All the remaining files are delivered, even beyond count.
      if (static_cast<int64_t>(list.size() - p) > count) {
        plan.kind = Plan::kDeliver;
        plan.items.assign(list.begin() + p + 1, list.end());
      } else {
        plan.kind = Plan::kRequest;
        plan.skip = static_cast<int>(p) + 1;
      }
      return plan;
    }
    return plan;
  }

  int Count(int folder_id) const {
    const auto entry = lists_.find(folder_id);
    return entry == lists_.end() ? 0 : static_cast<int>(entry->second.size());
  }
  // The last item of the folder, or null.
  const Item* Last(int folder_id) const {
    const auto entry = lists_.find(folder_id);
    return entry == lists_.end() || entry->second.empty() ? nullptr : &entry->second.back();
  }
  void Append(int folder_id, const std::vector<Item>& items) {
    // An empty reply makes no entry. Ids are not compared, so a page appended twice would be held
    // twice.
    if (!items.empty()) {
      auto& list = lists_[folder_id];
      list.insert(list.end(), items.begin(), items.end());
    }
  }
  // The folder's first count items.
  std::vector<Item> Before(int folder_id, int count) const {
    const auto entry = lists_.find(folder_id);
    if (entry == lists_.end()) {
      return {};
    }
    const std::vector<Item>& list = entry->second;
    const size_t to = std::min(list.size(), static_cast<size_t>(std::max(count, 0)));
    return std::vector<Item>(list.begin(), list.begin() + to);
  }
  // The folder's items after the first skip ones (all when skip is 0).
  std::vector<Item> After(int folder_id, int skip) const {
    const auto entry = lists_.find(folder_id);
    if (entry == lists_.end()) {
      return {};
    }
    const std::vector<Item>& list = entry->second;
    // Clamped because the cache may have shrunk since skip was worked out: skip 24 on 10 files
    // gives an empty list.
    const size_t from = std::min(list.size(), static_cast<size_t>(std::max(skip, 0)));
    return std::vector<Item>(list.begin() + from, list.end());
  }
  void Clear() { lists_.clear(); }
  void DropFolder(int folder_id) { lists_.erase(folder_id); }
  void Remove(int folder_id, int64_t file_id) {
    auto* item = Find(folder_id, file_id);
    if (item != nullptr) {
      // Find has proved that the entry exists, so operator[] adds none here. The entry stays even
      // when its last file goes.
      auto& list = lists_[folder_id];
      list.erase(list.begin() + (item - list.data()));
    }
  }
  void Rename(int folder_id, int64_t file_id, const std::u16string& name) {
    auto* item = Find(folder_id, file_id);
    if (item != nullptr) {
      SetCoursewareItemName(*item, name);
    }
  }
  bool Empty() const { return lists_.empty(); }

private:
  Item* Find(int folder_id, int64_t file_id) {
    const auto entry = lists_.find(folder_id);
    if (entry == lists_.end()) {
      return nullptr;
    }
    for (Item& item : entry->second) {
      if (CoursewareItemId(item) == file_id) {
        return &item;
      }
    }
    return nullptr;
  }

  std::map<int, std::vector<Item>> lists_;
};
