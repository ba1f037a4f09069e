/*
 * Picks the camera reports out of a channel text and reduces them to one state per user. FromText
 * filters the parsed records by type, and Collect filters again, so it also accepts unfiltered
 * lists.
 */
#include "classroom/classroom_camera_reports.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "lesson/core/command_text.h"

CommonCommandInfoVec ClassroomCameraReports::FromText(const std::string& text) {
  CommonCommandInfoVec records;
  CommandText::Parse(text, CommandText::kMaxLiveRecords, &records);
  CommonCommandInfoVec reports;
  for (const CommonCommandInfo& record : records) {
    if (record.type == kCameraStateCommand) {
      reports.push_back(record);
    }
  }
  return reports;
}

std::map<int64_t, int> ClassroomCameraReports::Collect(const CommonCommandInfoVec& records,
                                                       const std::string& sender_user_id) {
  std::map<int64_t, int> states;
  for (const CommonCommandInfo& record : records) {
    if (record.type != kCameraStateCommand) {
      continue;
    }
    // The ids are compared as text, so the sender's id must be the plain decimal form: 7 matches
    // "7" but not "007".
    if (Int64ToString(record.l1) != sender_user_id) {
      LOG_LINE(LV_WAR, u"ClassroomCameraReports::Collect: {0} reported for user {1}")
          .AppendString(sender_user_id)
          .AppendInt64(record.l1);
      continue;
    }
    // Later records overwrite earlier ones: states 1 and then 0 for user 7 leave 0.
    states[record.l1] = record.i1;
  }
  return states;
}
