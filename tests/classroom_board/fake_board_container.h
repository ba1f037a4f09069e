/*
 * Gives the panel tests a board container without any drawing. Calls the tests care about are
 * written to public fields; the rest do nothing or return a fixed answer. One board record, local,
 * serves as the shown, the local and the remote board alike, and adding or showing a board changes
 * it. Tests set counts and coursewares before the panel asks for them, and fire draw and event to
 * act as the board.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lesson/board/ui/base_courseware.h"

// A board container that only records what the panel asks of it.
class FakeBoardContainer : public BaseCourseware {
public:
  struct Shown {
    int kind;
    int page;
    int id;
  };

  using BaseCourseware::BaseCourseware;

  void AddBoard(CoursewareBoardInfo& info) override {
    // Both are copies, so later changes to info by the caller do not reach the record.
    added.push_back(info);
    local = info;
  }
  void UpdateBoard(CoursewareBoardInfo&) override {}
  void ShowBoard(int kind, int page, int coursewareId, bool) override {
    // The kind, page and courseware id are replaced while the rest of local keeps what the last
    // AddBoard put there, such as the image address.
    shown.push_back({kind, page, coursewareId});
    local.kind = kind;
    local.index = page;
    local.coursewareId = coursewareId;
  }
  void ResizeBoards(int width, int height) override { size = QSize(width, height); }
  void ResetBoards() override { ++resets; }
  int GetShownPageIndex() override { return local.index; }
  int GetShownKind() override { return local.kind; }
  CoursewareBoardInfo GetShownBoardInfo() override { return local; }
  CoursewareBoardInfo GetRemoteBoardInfo() override { return local; }
  CoursewareBoardInfo GetLocalBoardInfo() override { return local; }
  void SetWorkFolder(std::u16string) override {}
  std::map<int, CoursewareBoardInfo> GetPPTCoursewares() override { return coursewares; }
  // Returns the same map as GetPPTCoursewares, so a test cannot tell shown and remembered
  // coursewares apart.
  std::map<int, CoursewareBoardInfo> GetRememberedPPTCoursewares() override { return coursewares; }
  CoursewareBoardInfo GetBoardInfo(int, int, int) override { return local; }
  void ForgetPPTCoursewares() override {}
  void SetPenColor(QColor) override {}
  void SetPen(std::string colorName, std::string) override { pens.push_back(colorName); }
  void EnterEraseMode() override { erasing = true; }
  void LeaveEraseMode() override { erasing = false; }
  void ClearLocalPage() override { ++clears; }
  void UndoLocalPage() override { ++undos; }
  void ClearRemotePage() override {}
  void UndoRemotePage() override {}
  void ApplyTeacherDrawOps(std::list<DrawOpInfo>&, bool) override {}
  void ApplyStudentDrawOps(std::list<DrawOpInfo>&, bool) override {}
  void SetLocalPageRotation(int) override {}
  void RotateLocalPage() override {}
  // Notes the id but leaves coursewares as it is; a test that needs the deck gone has to remove it
  // itself.
  void DeletePPTCourseware(int coursewareId) override { deleted.push_back(coursewareId); }
  void LoadH5PPT(std::string) override {}
  void PlayH5PPT() override { ++plays; }
  void StopH5PPT() override {}
  void H5PPTPrev() override {}
  void H5PPTNext() override {}
  void PlayH5Audio() override {}
  void PauseH5Audio() override {}
  void TurnPPTStep(int, int) override {}
  bool IsH5PPTShown() override { return false; }
  std::string GetH5PPTUrl(int) override { return std::string(); }
  std::string GetLoadedH5PPTUrl() override { return std::string(); }
  void ReloadH5PPT(std::string) override {}
  void StopVideo() override {}
  void PlayVideo(int, int64_t) override {}
  bool SeekVideo(int64_t) override { return false; }
  // The courseware id is ignored, and a kind without an entry gets one with the value 0.
  int GetBoardCount(int kind, int) override { return counts[kind]; }
  bool ReplaySyncRecords(const CommonCommandInfoVec&, bool) override { return false; }
  void SetDrawOpCallback(DrawOpCallback callback) override { draw = std::move(callback); }
  void SetH5PlayResultCallback(IntCallback) override {}
  void SetPageImageCallback(PageImageCallback) override {}
  void SetCommandCallback(BoardCommandCallback callback) override { event = std::move(callback); }
  void SetH5SlideCallback(IntCallback) override {}
  void SetH5ShowStateCallback(IntCallback) override {}
  void SetVideoStateCallback(IntCallback) override {}

  std::vector<CoursewareBoardInfo> added;
  std::vector<Shown> shown;
  CoursewareBoardInfo local;
  std::map<int, CoursewareBoardInfo> coursewares;
  std::map<int, int> counts;
  std::vector<std::string> pens;
  std::vector<int> deleted;
  QSize size;
  bool erasing = false;
  int clears = 0;
  int undos = 0;
  int resets = 0;
  int plays = 0;
  // Filled when the panel registers its callbacks; a test may call them only after that.
  DrawOpCallback draw;
  BoardCommandCallback event;
};
