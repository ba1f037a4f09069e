#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lesson/board/ui/courseware_board_set.h"

class PPTBoard;
class PresentationView;

// The PPT boards (kinds 2 and 3): every slide of every courseware held has its own
// drawing page, one courseware is current, and an HTML5 presentation can run under
// the transparent pages, steered by script calls and reporting its slides and
// animation steps through the "ppt" object.
class CoursewarePPTBoards : public CoursewareBoardSet {
  Q_OBJECT

public:
  using ResultCallback = std::function<void(int)>;
  using ViewFactory = std::function<std::unique_ptr<PresentationView>(QWidget* parent)>;

  // PlayH5 outcomes.
  enum PlayOutcome : int {
    kPlayNoCourseware = 0,
    kPlayNoAddress = 1,
    kPlayNotLoaded = 2,
    kPlayAlreadyShown = 3,
    kPlayStarted = 4,
  };
  // Animation steps the presentation may report.
  static constexpr int kMaxStep = 1000;

  // The view is made on the first load, so that a lesson without a presentation
  // never starts the web engine; without a factory it is the web engine's.
  CoursewarePPTBoards(int view_mode, QWidget* parent, ViewFactory view_factory = {});
  ~CoursewarePPTBoards() override;

  void AddCourseware(CoursewareBoardInfo& info);
  void ShowBoard(int page, bool local, int courseware_id);
  void DeleteCourseware(int courseware_id);
  void ClearCoursewares();
  void ResetBoards();
  void ResizeBoards(int width, int height);

  CoursewareBoardInfo GetShownBoardInfo() const override { return PageInfo(pages_.shownIndex); }
  CoursewareBoardInfo GetRemoteBoardInfo() const override { return PageInfo(pages_.remoteIndex); }
  CoursewareBoardInfo GetLocalBoardInfo() const override { return PageInfo(pages_.localIndex); }
  CoursewareBoardInfo GetPageInfo(int page) const { return PageInfo(page); }
  int GetCurrentId() const { return current_id_; }
  const std::map<int, CoursewareBoardInfo>& GetCoursewares() const { return coursewares_; }
  const std::map<int, CoursewareBoardInfo>& GetRemembered() const { return remembered_; }
  void ForgetRemembered() { remembered_.clear(); }

  // Only https addresses on the configured courseware host load; any other counts
  // as a failed load.
  void LoadH5(const std::string& url);
  void PlayH5();
  void StopH5();
  void H5Next();
  void H5Prev();
  void PlayAudio();
  void PauseAudio();
  void TurnStep(int page, int step);
  bool IsH5Shown() const { return h5_shown_; }
  bool IsH5Loaded() const { return h5_loaded_; }
  std::string GetH5Url(int courseware_id) const;
  const std::string& GetLoadedH5Url() const { return h5_url_; }

  // -1 leaves the current courseware as it is.
  void SetShownIndex(int index, int courseware_id);

  void SetCommandCallback(BoardCommandCallback callback) {
    command_callback_ = std::move(callback);
  }
  void SetH5PlayResultCallback(ResultCallback callback) {
    play_result_callback_ = std::move(callback);
  }
  void SetH5ShowStateCallback(ResultCallback callback) {
    show_state_callback_ = std::move(callback);
  }
  void SetH5SlideCallback(ResultCallback callback) { slide_callback_ = std::move(callback); }

  // Null until the first load.
  PresentationView* View() const { return view_.get(); }
  int QueuedDownloads() const { return static_cast<int>(download_queue_.size()); }

signals:
  void SignalDownloadImage();
  void SignalPPTPageChanged();

public slots:
  void SlotFinishLoading(bool ok);
  void SlotDownloadImage();

  // What the presentation's scripts call through "ppt"; slides count from 1.
  void onLoadingStart();
  void onLoadingEnd();
  void onSlideChange(int slide);
  void onMovToNxtAnim(int step);
  void onMovToPrvAnim(int step);
  void onPlayingStart();
  void onPlayingEnd();

protected:
  void OnBoardDownloaded(const std::u16string& path, const CoursewareBoardInfo& info) override;

private:
  CoursewareBoardInfo PageInfo(int page) const;
  DrawBoard* PageOf(int page) const;
  PPTBoard* StepPageOf(int page) const;
  bool HoldsPage(int page) const;
  DrawBoard* ShowPageOf(int page);
  void MakePages(CoursewareBoardInfo& info);
  void MoveToStoredStep();
  void OnStepReported(const char* name, int step);
  void SendCommand(CallbackCommandType type, void* first, void* second);
  void SendShown(int shown);
  void RunScript(const QString& script);
  void SetViewVisible(bool visible);
  void EnsureView();

  ViewFactory view_factory_;
  std::unique_ptr<PresentationView> view_;
  std::map<int, CoursewareBoardInfo> coursewares_;
  std::map<int, CoursewareBoardInfo> remembered_;
  int current_id_ = 0;
  bool keep_step_ = true;
  bool last_add_was_new_ = true;
  std::string h5_url_;
  bool h5_shown_ = false;
  bool h5_loaded_ = false;
  // A load is under way whose end counts.
  bool awaiting_load_ = false;
  ResultCallback play_result_callback_;
  ResultCallback show_state_callback_;
  ResultCallback slide_callback_;
  BoardCommandCallback command_callback_;
  std::deque<DrawBoard*> download_queue_;
  int add_counter_ = 0;
};
