/*
 * Declares the abstract widget through which a lesson window controls its boards. Requests go in
 * as virtual calls, state is read back through the getters, and later events come out through the
 * callbacks that the window sets. The class holds no state of its own, and a concrete board area
 * has to implement every pure virtual call before it can be created.
 */
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

#include "foundation/records/common_command_info.h"
#include "foundation/records/courseware_board_info.h"
#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_page_list.h"
#include "lesson/board/board_records.h"
#include "platform/nbase/weak_callback.h"

// The one board area a lesson window drives: white, video, picture and PPT boards,
// the pen, and the replay of a lesson's synchronised records. The windows see only
// this interface.
class BaseCourseware : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using DrawOpCallback = std::function<void(const DrawOpInfo& op)>;
  using IntCallback = std::function<void(int value)>;

  using QWidget::QWidget;

  // Taken by non-const reference: an implementation may write into info, so callers should pass a
  // record they can let change.
  virtual void AddBoard(CoursewareBoardInfo& info) = 0;
  virtual void UpdateBoard(CoursewareBoardInfo& info) = 0;
  // Kind, page and courseware id are all plain ints, so a swapped order compiles without
  // complaint.
  virtual void ShowBoard(int kind, int page, int coursewareId, bool local) = 0;
  virtual void ResizeBoards(int width, int height) = 0;
  virtual void ResetBoards() = 0;
  virtual int GetShownPageIndex() = 0;
  virtual int GetShownKind() = 0;
  // The board records are returned by value: changing one does not change the board until it is
  // passed back in.
  virtual CoursewareBoardInfo GetShownBoardInfo() = 0;
  virtual CoursewareBoardInfo GetRemoteBoardInfo() = 0;
  virtual CoursewareBoardInfo GetLocalBoardInfo() = 0;
  virtual void SetWorkFolder(std::u16string folder) = 0;
  // The maps are copies too, so a caller can go through one while boards are added or deleted.
  virtual std::map<int, CoursewareBoardInfo> GetPPTCoursewares() = 0;
  virtual std::map<int, CoursewareBoardInfo> GetRememberedPPTCoursewares() = 0;
  virtual CoursewareBoardInfo GetBoardInfo(int kind, int index, int step) = 0;
  virtual void ForgetPPTCoursewares() = 0;
  virtual void SetPenColor(QColor color) = 0;
  // Two strings of the same type: the colour name comes first, the cursor name second.
  virtual void SetPen(std::string colorName, std::string cursorName) = 0;
  virtual void EnterEraseMode() = 0;
  virtual void LeaveEraseMode() = 0;
  virtual void ClearLocalPage() = 0;
  virtual void UndoLocalPage() = 0;
  virtual void ClearRemotePage() = 0;
  virtual void UndoRemotePage() = 0;
  // Unlike the calls of the same name in BaseBoard, these take the caller's own list, which an
  // implementation may change; do not count on its contents afterwards.
  virtual void ApplyTeacherDrawOps(std::list<DrawOpInfo>& ops, bool repaint) = 0;
  virtual void ApplyStudentDrawOps(std::list<DrawOpInfo>& ops, bool repaint) = 0;
  virtual void SetLocalPageRotation(int angle) = 0;
  virtual void RotateLocalPage() = 0;
  virtual void DeletePPTCourseware(int coursewareId) = 0;
  virtual void LoadH5PPT(std::string url) = 0;
  virtual void PlayH5PPT() = 0;
  virtual void StopH5PPT() = 0;
  virtual void H5PPTPrev() = 0;
  virtual void H5PPTNext() = 0;
  virtual void PlayH5Audio() = 0;
  virtual void PauseH5Audio() = 0;
  virtual void TurnPPTStep(int page, int step) = 0;
  virtual bool IsH5PPTShown() = 0;
  virtual std::string GetH5PPTUrl(int coursewareId) = 0;
  virtual std::string GetLoadedH5PPTUrl() = 0;
  virtual void ReloadH5PPT(std::string url) = 0;
  virtual void StopVideo() = 0;
  virtual void PlayVideo(int boardIndex, int64_t positionMs) = 0;
  virtual bool SeekVideo(int64_t positionMs) = 0;
  virtual int GetBoardCount(int kind, int extra) = 0;
  // Whether the HTML5 presentation was showing at the end of the history.
  virtual bool ReplaySyncRecords(const CommonCommandInfoVec& records, bool drawEnabled) = 0;
  // The callbacks may be kept and called later, so whatever a lambda captures has to outlive the
  // board area or be guarded.
  virtual void SetDrawOpCallback(DrawOpCallback callback) = 0;
  // This setter and the three IntCallback ones below accept the same type, so the compiler does
  // not notice a handler given to the wrong one.
  virtual void SetH5PlayResultCallback(IntCallback callback) = 0;
  virtual void SetPageImageCallback(PageImageCallback callback) = 0;
  virtual void SetCommandCallback(BoardCommandCallback callback) = 0;
  virtual void SetH5SlideCallback(IntCallback callback) = 0;
  virtual void SetH5ShowStateCallback(IntCallback callback) = 0;
  virtual void SetVideoStateCallback(IntCallback callback) = 0;
};
