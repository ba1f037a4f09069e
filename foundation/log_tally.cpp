/*
 * Groups repeated messages by reason, so that a long pass yields one line per distinct reason. Add
 * counts into entries_, and Write turns each entry into a LogLine and then empties the list.
 */
#include "foundation/log_tally.h"

#include <algorithm>

#include "foundation/log_line.h"

LogTally::LogTally(const char* source_path, int line_number, int level)
    : source_path_(source_path), line_number_(line_number), level_(level) {}

// Reasons are few (one per kind of skip), so a search beats a map.
void LogTally::Add(const std::u16string& reason, const std::u16string& detail) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&reason](const Entry& entry) { return entry.reason == reason; });
  if (found != entries_.end()) {
    // A repeat only raises the count and its detail is dropped: "page 500" and then "page 7" give
    // "x2, the first: page 500".
    ++found->count;
    return;
  }
  entries_.push_back({reason, detail, 1});
}

void LogTally::Write() {
  for (const Entry& entry : entries_) {
    LogLine line(source_path_, line_number_);
    line.SetLevel(level_).Pattern(entry.first_detail.empty() ? u"{0} x{1}"
                                                             : u"{0} x{1}, the first: {2}");
    line.Append(entry.reason).AppendInt64(entry.count);
    if (!entry.first_detail.empty()) {
      line.Append(entry.first_detail);
    }
  }
  entries_.clear();
}
