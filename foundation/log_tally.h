#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Log lines of one pass over many records from outside (a synchronisation file),
// counted per reason and written once when the pass ends: a file of sixty thousand
// bad records adds one line per reason, with the count and the first record's details.
//   LogTally skipped(__FILE__, __LINE__, LV_WAR);
//   skipped.Add(u"record skipped: page out of bounds", u"page 500");
//   skipped.Write();  // "record skipped: page out of bounds x1, the first: page 500"
class LogTally {
public:
  LogTally(const char* source_path, int line_number, int level);
  LogTally(const LogTally&) = delete;
  LogTally& operator=(const LogTally&) = delete;

  // detail tells the first record of a reason apart; it may be empty.
  void Add(const std::u16string& reason, const std::u16string& detail = std::u16string());
  // One line per reason, in the order the reasons first came; the tally then starts afresh.
  void Write();

private:
  struct Entry {
    std::u16string reason;
    std::u16string first_detail;
    int64_t count = 0;
  };

  const char* source_path_;
  int line_number_;
  int level_;
  std::vector<Entry> entries_;
};
