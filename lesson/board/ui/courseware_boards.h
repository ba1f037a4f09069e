/*
 * Offers one widget for all kinds of board: a caller names a kind and a page, and the container
 * finds the set that holds it. Boards are added first and shown afterwards, and the view mode
 * decides whether the local or the remote kind counts as the shown one. Pen colour, cursor, draw
 * mode and erase flag are members here because a page change brings a page that knows nothing of
 * them.
 */
#pragma once

#include <string>

#include "lesson/board/ui/base_courseware.h"
#include "lesson/board/ui/courseware_ppt_boards.h"

class CoursewareBoardSet;
class CoursewarePictureBoards;
class CoursewareWhiteBoards;
class DrawBoard;
class QLabel;
class QStackedLayout;

// The board container: the white, picture and PPT board sets stacked on one
// another, the pen state re-applied to whichever page becomes visible, the kind
// each side was last on, and the replay of a lesson's synchronised records.
class CoursewareBoards : public BaseCourseware {
  Q_OBJECT

public:
  // The view factory serves the PPT boards' presentation (tests give a fake's).
  CoursewareBoards(int viewMode, bool videoEnabled, std::u16string workFolder,
                   QWidget* parent = nullptr,
                   CoursewarePPTBoards::ViewFactory pptViewFactory = {});

  void AddBoard(CoursewareBoardInfo& info) override;
  void UpdateBoard(CoursewareBoardInfo& info) override;
  void ShowBoard(int kind, int page, int coursewareId, bool local) override;
  void ResizeBoards(int width, int height) override;
  void ResetBoards() override;
  int GetShownPageIndex() override;
  int GetShownKind() override;
  CoursewareBoardInfo GetShownBoardInfo() override;
  CoursewareBoardInfo GetRemoteBoardInfo() override;
  CoursewareBoardInfo GetLocalBoardInfo() override;
  void SetWorkFolder(std::u16string folder) override;
  std::map<int, CoursewareBoardInfo> GetPPTCoursewares() override;
  std::map<int, CoursewareBoardInfo> GetRememberedPPTCoursewares() override;
  CoursewareBoardInfo GetBoardInfo(int kind, int index, int step) override;
  void ForgetPPTCoursewares() override;
  void SetPenColor(QColor color) override;
  void SetPen(std::string colorName, std::string cursorName) override;
  void EnterEraseMode() override;
  void LeaveEraseMode() override;
  void ClearLocalPage() override;
  void UndoLocalPage() override;
  void ClearRemotePage() override;
  void UndoRemotePage() override;
  void ApplyTeacherDrawOps(std::list<DrawOpInfo>& ops, bool repaint) override;
  void ApplyStudentDrawOps(std::list<DrawOpInfo>& ops, bool repaint) override;
  void SetLocalPageRotation(int angle) override;
  void RotateLocalPage() override;
  void DeletePPTCourseware(int coursewareId) override;
  void LoadH5PPT(std::string url) override;
  void PlayH5PPT() override;
  void StopH5PPT() override;
  void H5PPTPrev() override;
  void H5PPTNext() override;
  void PlayH5Audio() override;
  void PauseH5Audio() override;
  void TurnPPTStep(int page, int step) override;
  bool IsH5PPTShown() override;
  std::string GetH5PPTUrl(int coursewareId) override;
  std::string GetLoadedH5PPTUrl() override;
  void ReloadH5PPT(std::string url) override;
  void StopVideo() override;
  void PlayVideo(int boardIndex, int64_t positionMs) override;
  bool SeekVideo(int64_t positionMs) override;
  int GetBoardCount(int kind, int extra) override;
  bool ReplaySyncRecords(const CommonCommandInfoVec& records, bool drawEnabled) override;
  void SetDrawOpCallback(DrawOpCallback callback) override;
  void SetH5PlayResultCallback(IntCallback callback) override;
  void SetPageImageCallback(PageImageCallback callback) override;
  void SetCommandCallback(BoardCommandCallback callback) override;
  void SetH5SlideCallback(IntCallback callback) override;
  void SetH5ShowStateCallback(IntCallback callback) override;
  void SetVideoStateCallback(IntCallback callback) override;

  // The sets are children of this widget and go with it, so callers only borrow these pointers.
  CoursewareWhiteBoards* WhiteBoards() const { return white_; }
  CoursewarePictureBoards* PictureBoards() const { return pictures_; }
  CoursewarePPTBoards* PPTBoards() const { return ppt_; }
  QColor GetPenColor() const { return pen_color_; }
  int GetDrawMode() const { return draw_mode_; }
  QLabel* UploadBadge() const { return upload_badge_; }
  const std::u16string& PictureFolder() const { return picture_folder_; }
  const std::u16string& WhiteFolder() const { return white_folder_; }
  const std::u16string& PPTFolder() const { return ppt_folder_; }

signals:
  // Passed on unchanged from the white boards' signal of the same name, connected in the
  // constructor.
  void SignalVideoTotalTime(int index, std::string total);

public slots:
  // Puts pen, erase mode and size on the page the PPT boards have just turned to.
  void SlotPPTPageChanged();

private:
  // Gives the replay access to the private kinds, pen state and page lookups.
  friend class SyncRecordReplay;

  // In follow view the screen shows what the remote side is on; in other modes a remote move does
  // not change it.
  int ShownKind() const { return view_mode_ == kFollowView ? remote_kind_ : local_kind_; }
  // The board set of a kind, or null for a kind that names no board.
  CoursewareBoardSet* SetOf(int kind) const;
  // Both lookups can give null, and the pointer is good only until the set drops its pages, so it
  // should not be stored.
  DrawBoard* LocalPage() const;
  DrawBoard* RemotePage() const;
  // A null page is accepted and ignored, which lets callers pass a lookup result directly.
  void ApplyOneOp(DrawBoard* page, int type, bool teacher);
  void ReapplyPen();
  // Hides the badge unless show is true and the source is 0 or 1.
  void ShowUploadBadge(bool show, int source);
  void MakeFolders();

  // The three sets are made in the constructor and kept for the container's lifetime, so they are
  // used without null checks.
  CoursewarePPTBoards* ppt_ = nullptr;
  CoursewarePictureBoards* pictures_ = nullptr;
  CoursewareWhiteBoards* white_ = nullptr;
  int view_mode_ = kOwnView;
  bool video_enabled_ = true;
  std::u16string work_folder_;
  QStackedLayout* stack_ = nullptr;
  // Left alone when ShowBoard is called for the remote side.
  int local_kind_ = kBoardWhite;
  // Written by ShowBoard for local calls too, so after a local switch both kinds are equal.
  int remote_kind_ = kBoardWhite;
  QColor pen_color_;
  // 0 after a colour is set, 4 in erase mode.
  int draw_mode_ = 0;
  // Empty means that SetPenColor leaves the page's cursor image as it is.
  std::string cursor_name_;
  // Kept apart from draw_mode_, which SetPenColor sets to 0 on the way to a new page; this flag is
  // what brings erase mode back.
  bool erase_on_ = false;
  BoardCommandCallback command_callback_;
  // The three folders are derived from work_folder_ by MakeFolders, each ending in a slash, and
  // stay empty until a non-empty work folder is given.
  std::u16string ppt_folder_;
  std::u16string white_folder_;
  std::u16string picture_folder_;
  QLabel* upload_badge_ = nullptr;
};
