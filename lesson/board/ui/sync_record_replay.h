#pragma once

#include <QColor>
#include <string>
#include <vector>

#include "foundation/log_tally.h"
#include "foundation/records/common_command_info.h"
#include "foundation/widgets/draw_op_info.h"

class CoursewareBoards;

// One pass over a lesson's synchronised records (synchronisation type numbers)
// that rebuilds the boards, each side's strokes on the page they were drawn on,
// the kinds and pages each side was on and the pen. Strokes wait for their page
// and are applied without repainting; records beyond the page and address bounds
// are skipped with a log line.
class SyncRecordReplay {
public:
  SyncRecordReplay(CoursewareBoards* boards, bool draw_enabled);

  // Whether the HTML5 presentation was showing at the end of the history.
  bool Run(const CommonCommandInfoVec& records);

  // The number after the first "_page" in the text: 0 without one, -1 beyond the
  // page bound.
  static int PageNumberOf(const std::string& text);
  // The page addresses of a JSON array text; false for a list beyond the bound.
  // A text that is no array gives no address, an element that is no text an empty one.
  static bool ReadPageAddresses(const std::string& text, std::vector<std::string>* addresses);

private:
  void Handle(const CommonCommandInfo& record);
  bool IsPageWithinBounds(const CommonCommandInfo& record, int page);
  void Flush();
  void AddTeacherOp(int type, const CommonCommandInfo& record);
  void AddStudentOp(int type, const CommonCommandInfo& record);
  void SetColour(const CommonCommandInfo& record);
  void ShowWhite(int page, bool local);
  void ShowPicture(int page, bool local);
  void ShowPPT(int page, bool local, int courseware_id);
  void SetPPTStep(int page, int step);
  void AddWhiteBoardsUntil(int page);
  void AddVideoBoard(const std::string& url);
  void AddPicture(const std::string& address);
  void AddCourseware(const CommonCommandInfo& record, int kind, bool is_new, int courseware_id);

  CoursewareBoards* boards_;
  bool draw_enabled_;
  DrawOpList teacher_ops_;
  DrawOpList student_ops_;
  QColor running_color_;
  std::string pending_h5_url_;
  bool h5_shown_ = false;
  LogTally skipped_;
};
